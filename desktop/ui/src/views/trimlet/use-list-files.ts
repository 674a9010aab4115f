import {
  type Dispatch,
  type SetStateAction,
  useCallback,
  useEffect,
  useRef,
  useState,
} from 'react';
import type { StatusPayload, TrimletLists, TrimletRecord } from '../../records/records';
import { errorText } from '../../shell/error-text';
import { invoke, listenOwn } from '../../shell/korrin';

// How the lists on disk stand for the Trimlet view. Only lists that were loaded may be saved: a
// list that failed to load is empty here, and saving it would replace a user's file with nothing.
export type ListLoad =
  { state: 'loading' } | { state: 'loaded' } | { state: 'failed'; error: string };

// The answer to the user's last save or load, shown until the next one begins.
export interface ListNote {
  text: string;
  failed: boolean;
}

// Sent while a load or save waits for another program to let go of the lists' folder.
export const kListsWaitingEvent = 'trimlet-lists-waiting';

// The minifier lists on disk, loaded into the Trimlet record once at start-up and again at each
// call of `loadLists`, and saved from it. This lives above the Trimlet view, so that an answer
// that comes while another view is shown is there when the Trimlet view comes back.
export function useListFiles(
  trimlet: TrimletRecord,
  setTrimlet: Dispatch<SetStateAction<TrimletRecord>>,
) {
  const [lists, setLists] = useState<ListLoad>({ state: 'loading' });
  const [saving, setSaving] = useState(false);
  const [waiting, setWaiting] = useState<string | null>(null);
  const [note, setNote] = useState<ListNote | null>(null);
  const latest = useRef(0);
  // Loads and saves of this page not yet answered: a wait told while none is, is not its own.
  const asking = useRef(0);
  const ask = <T>(answer: Promise<T>) => {
    asking.current += 1;
    return answer.finally(() => {
      asking.current -= 1;
    });
  };

  // Answers whether the lists loaded. Only the latest load's answer counts.
  const loadLists = useCallback(() => {
    const load = ++latest.current;
    setLists((now) => (now.state === 'loading' ? now : { state: 'loading' }));
    return ask(invoke<TrimletLists>('get_trimlet_lists')).then(
      ({ i_list, p_list, p_boot }) => {
        if (load !== latest.current) return false;
        setWaiting(null);
        setTrimlet((record) => ({ ...record, i_list, p_list, p_boot }));
        setLists({ state: 'loaded' });
        return true;
      },
      (error) => {
        console.error('Could not load trimlet lists', error);
        if (load !== latest.current) return false;
        setWaiting(null);
        setLists({ state: 'failed', error: errorText(error) });
        return false;
      },
    );
  }, [setTrimlet]);
  // The start-up load begins once the page listens for the wait, so that a wait is never missed.
  useEffect(() => {
    const unlisten = listenOwn<StatusPayload>(kListsWaitingEvent, ({ payload }) => {
      if (asking.current > 0) setWaiting(payload.message);
    });
    void unlisten.then(loadLists, loadLists);
    return () => void unlisten.then((stop) => stop());
  }, [loadLists]);

  // Replaces what the view holds by what the files hold now, at the user's word.
  const loadAgain = () => {
    setNote(null);
    void loadLists().then((loaded) => loaded && setNote({ text: 'Lists loaded.', failed: false }));
  };

  const saveLists = () => {
    setNote(null);
    setSaving(true);
    ask(
      invoke('save_trimlet_lists', {
        system: trimlet.system,
        iList: trimlet.i_list,
        pList: trimlet.p_list,
        pBoot: trimlet.p_boot,
      }),
    )
      .then(
        () => setNote({ text: 'Lists saved.', failed: false }),
        (error) =>
          setNote({ text: `Could not save list files: ${errorText(error)}`, failed: true }),
      )
      .finally(() => {
        setWaiting(null);
        setSaving(false);
      });
  };

  return { lists, loadLists, loadAgain, saving, saveLists, waiting, note, setNote };
}
