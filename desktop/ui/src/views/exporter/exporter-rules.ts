import type { ExporterRecord } from '../../records/records';

export function exporterArgs(record: ExporterRecord): ExporterRecord {
  return { ...record };
}

export function exporterIsValid(
  record: ExporterRecord,
  selected: string[],
  running: boolean,
): boolean {
  const filled = [record.user, record.destination, record.password, record.host, record.path].every(
    (text) => text !== '',
  );
  const action = record.create || record.dist || record.export;
  const repoTicked = record.repoes.some((repo) => selected.includes(repo.name));
  return filled && action && repoTicked && !running;
}
