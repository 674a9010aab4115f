// The processes of this machine as /proc shows them: children and trees of a process, and the
// program's web processes with their memory and processor time (for the benchmarks).
import { readFileSync, readdirSync, readlinkSync } from 'node:fs';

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

// Whether a web process has told the program its pid, which WebKit waits for on a socket it passes
// as the process's fourth argument and which the process closes once it has sent the pid. Until
// then its end aborts the program. A number reused for another file, which WebKit opens
// close-on-exec, or a process that has ended, counts as told.
export function hasToldItsPid(pid) {
  try {
    const argv = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0');
    if (argv[0] === '') return false; // ended, not yet reaped: its /proc tells nothing
    const fd = argv[3];
    if (!/^\d+$/.test(fd ?? '')) throw new Error(`web process ${pid} was given no pid socket`);
    if (!readlinkSync(`/proc/${pid}/fd/${fd}`).startsWith('socket:')) return true;
    const flags = /^flags:\s*(\d+)$/m.exec(readFileSync(`/proc/${pid}/fdinfo/${fd}`, 'utf8'))[1];
    return (parseInt(flags, 8) & 0o2000000) !== 0;
  } catch (error) {
    if (error.code === 'ENOENT') return true;
    throw error;
  }
}

// A process and all below it; what ends meanwhile is left out.
export function processTree(pid) {
  let all = [pid];
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      const children = readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').trim();
      for (const child of children.split(/\s+/).filter(Boolean)) all = all.concat(processTree(Number(child)));
    }
  } catch {
    // ended meanwhile
  }
  return all;
}

// The web processes of the program: under the one the suite started, or else under
// WebKitWebDriver's child.
export function webProcesses(app) {
  return processTree(app.program?.pid ?? app.driver.child.pid).filter((pid) => {
    try {
      return readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKitWebProces');
    } catch {
      return false; // ended meanwhile
    }
  });
}

// CPU time (clock ticks) of the web processes.
export function webProcessTicks(app) {
  let ticks = 0;
  for (const pid of webProcesses(app)) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // ended meanwhile
    }
  }
  return ticks;
}

// Resident memory (MB) of the web processes.
export function webProcessMegabytes(app) {
  let kilobytes = 0;
  for (const pid of webProcesses(app)) {
    try {
      const rss = readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmRSS:\s+(\d+) kB/m);
      if (rss) kilobytes += Number(rss[1]);
    } catch {
      // ended meanwhile
    }
  }
  return kilobytes / 1024;
}
