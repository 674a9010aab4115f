import type { ServerRecord } from '../../records/records';

export function serverArgs(record: ServerRecord) {
  const { path, config, port, server, https, cache } = record;
  return { path, config, port, server, https, cache };
}

export function serverIsValid(record: ServerRecord, running: boolean): boolean {
  return (
    record.servers.some((entry) => entry.name === record.server) &&
    record.configs.some((entry) => entry.name === record.config) &&
    !running
  );
}
