// The processes of this machine as /proc shows them.
import { readFileSync, readdirSync } from 'node:fs';

// The pids of the processes whose parent is `pid`, with their names.
export function childrenOf(pid) {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const status = readFileSync(`/proc/${entry}/status`, 'utf8');
      if (new RegExp(`^PPid:\\s*${pid}$`, 'm').test(status)) {
        found.push({ pid: Number(entry), name: /^Name:\s*(.*)$/m.exec(status)[1] });
      }
    } catch {
      // ended meanwhile
    }
  }
  return found;
}
