import type { TrimletRecord } from '../../records/records';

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
