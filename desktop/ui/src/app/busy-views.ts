import { useMemo, useState } from 'react';

// The views whose run is in progress. The page is busy while any of them is, so the end of one
// run leaves the sidebar locked while another goes on.
export type BusyViews = ReadonlySet<string>;

export function withBusy(busy: BusyViews, view: string, on: boolean): BusyViews {
  if (busy.has(view) === on) return busy;
  const next = new Set(busy);
  if (on) next.add(view);
  else next.delete(view);
  return next;
}

// `working`, and for each view the `setWorking` that marks its own run as started or ended.
export function useBusyViews(): {
  working: boolean;
  setWorkingOf: (view: string) => (working: boolean) => void;
} {
  const [busy, setBusy] = useState<BusyViews>(() => new Set());
  const setWorkingOf = useMemo(() => {
    const setters = new Map<string, (working: boolean) => void>();
    return (view: string) => {
      let setter = setters.get(view);
      if (!setter) {
        setter = (working: boolean) => setBusy((views) => withBusy(views, view, working));
        setters.set(view, setter);
      }
      return setter;
    };
  }, []);
  return { working: busy.size > 0, setWorkingOf };
}
