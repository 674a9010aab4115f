import type { Package, ThemeRecord } from '../../records/records';

export function themeArgs(record: ThemeRecord, selected: string[]) {
  return { ...record, packages: selected.join(' ') };
}

export function themeIsValid(
  record: ThemeRecord,
  packages: Package[],
  selected: string[],
  running: boolean,
): boolean {
  let valid = record.clean;
  if (record.clean && (record.build || record.zip || record.update || record.export)) {
    valid = record.theme !== '';
  }
  if (!valid) {
    valid = packages.some((pkg) => selected.includes(pkg.name));
    if (valid) {
      valid = record.export
        ? [record.user, record.password, record.host, record.rimwell, record.ifs].every(
            (t) => t !== '',
          )
        : record.build || record.zip || record.update;
    }
  }
  return valid && !running;
}
