import type { BuilderRecord } from '../../records/records';

export function builderArgs(record: BuilderRecord): BuilderRecord {
  return { ...record };
}

export function builderIsValid(record: BuilderRecord, running: boolean): boolean {
  const { user, ifs, password, host, deploy, bin, target } = record;
  return [user, ifs, password, host, deploy, bin, target].every((text) => text !== '') && !running;
}
