import {
  type Dispatch,
  type SetStateAction,
  useCallback,
  useEffect,
  useRef,
  useState,
} from 'react';
import type { TrimletLists, TrimletRecord } from '../../records/records';
import { errorText } from '../../shell/error-text';
import { invoke } from '../../shell/korrin';

// How the lists on disk stand for the Trimlet view. Only lists that were loaded may be saved: a
// list that failed to load is empty here, and saving it would replace a user's file with nothing.
export type ListLoad =
  { state: 'loading' } | { state: 'loaded' } | { state: 'failed'; error: string };

// Loads the minifier lists into the Trimlet record once at start-up and again at each call of
// `loadLists`, which answers whether they loaded. Only the latest load's answer counts.
export function useListLoad(setTrimlet: Dispatch<SetStateAction<TrimletRecord>>) {
  const [lists, setLists] = useState<ListLoad>({ state: 'loading' });
  const latest = useRef(0);
  const loadLists = useCallback(() => {
    const load = ++latest.current;
    setLists((now) => (now.state === 'loading' ? now : { state: 'loading' }));
    return invoke<TrimletLists>('get_trimlet_lists').then(
      ({ i_list, p_list, p_boot }) => {
        if (load !== latest.current) return false;
        setTrimlet((record) => ({ ...record, i_list, p_list, p_boot }));
        setLists({ state: 'loaded' });
        return true;
      },
      (error) => {
        console.error('Could not load trimlet lists', error);
        if (load !== latest.current) return false;
        setLists({ state: 'failed', error: errorText(error) });
        return false;
      },
    );
  }, [setTrimlet]);
  useEffect(() => void loadLists(), [loadLists]);
  return { lists, loadLists };
}
