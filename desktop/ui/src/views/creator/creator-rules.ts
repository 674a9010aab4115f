import type { CreatorRecord } from '../../records/records';

export function creatorArgs(record: CreatorRecord) {
  return {
    name: record.name,
    path: record.path,
    project: record.projects_selected.join(''),
    extends: record.selected,
    create: record.create,
  };
}

export function creatorIsValid(record: CreatorRecord, running: boolean): boolean {
  const chosen = record.generate
    ? record.extends.some((pkg) => record.selected.includes(pkg.name)) &&
      record.projects.some((project) => record.projects_selected.includes(project))
    : record.name !== '';
  return chosen && record.path !== '' && !running;
}

// Plain text order by UTF-16 code unit, as the back end receives the list.
export function sortNames(names: string[]): string[] {
  return [...names].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}
