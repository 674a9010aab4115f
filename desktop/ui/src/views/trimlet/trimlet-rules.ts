import type { TrimletRecord } from '../../records/records';
import type { ListLoad } from './use-list-files';

// One file name per piece: cut at every run of white space, empty pieces dropped.
export function joinFileList(text: string): string {
  return text
    .split(/\s+/)
    .filter((piece) => piece !== '')
    .join(' ');
}

export function trimletArgs(record: TrimletRecord) {
  const oriel = record.system === 'p';
  return {
    ...record,
    list: joinFileList(oriel ? record.p_list : record.i_list),
    boot: oriel ? joinFileList(record.p_boot) : '',
  };
}

export function trimletIsValid(running: boolean, saving: boolean): boolean {
  return !running && !saving;
}

export function saveTooltip(record: TrimletRecord): string {
  return record.system === 'i' ? 'Save Sablon list' : 'Save Oriel lists';
}

// Why Save is refused before anything is sent, or null: lists that have not loaded are not the
// user's lists, and saving them would overwrite the files on disk.
export function saveRefusal(lists: ListLoad): string | null {
  if (lists.state === 'loading') return 'Could not save list files before they have loaded.';
  if (lists.state === 'failed') {
    return `Could not save list files before they have loaded: ${lists.error}`;
  }
  return null;
}

export function loadFailure(lists: ListLoad): string {
  return lists.state === 'failed' ? `Could not load trimlet lists: ${lists.error}` : '';
}
