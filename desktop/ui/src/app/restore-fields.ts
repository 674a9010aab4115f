// The record with the fields that a run's argument record holds with the same type, but for
// `skip`: a page loaded again shows a run's fields as they were sent.
export function fieldsFrom<T extends object>(record: T, args: unknown, skip: string[] = []): T {
  if (typeof args !== 'object' || args === null || Array.isArray(args)) return record;
  const next = { ...record } as Record<string, unknown>;
  for (const [key, value] of Object.entries(args)) {
    if (!(key in record) || skip.includes(key)) continue;
    const before = next[key];
    if (typeof before === typeof value && Array.isArray(before) === Array.isArray(value)) {
      next[key] = value;
    }
  }
  return next as T;
}

export function textOf(args: unknown, key: string): string | undefined {
  const value = (args as Record<string, unknown> | null)?.[key];
  return typeof value === 'string' ? value : undefined;
}

export function namesOf(args: unknown, key: string): string[] | undefined {
  const value = (args as Record<string, unknown> | null)?.[key];
  return Array.isArray(value) && value.every((name) => typeof name === 'string')
    ? value
    : undefined;
}
