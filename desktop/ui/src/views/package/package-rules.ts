import type { PackageRecord } from '../../records/records';

// The record with the chosen system's build flag set, and without `package`.
export function packageArgs(record: PackageRecord) {
  const { package: system, ...args } = record;
  if (system === 'i') args.build_sablon = true;
  if (system === 'p') args.build_oriel = true;
  return args;
}

export function packageIsValid(record: PackageRecord, running: boolean): boolean {
  return record.user !== '' && record.password !== '' && record.host !== '' && !running;
}
