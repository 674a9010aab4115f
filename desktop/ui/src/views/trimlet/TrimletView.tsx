import { Save } from 'lucide-react';
import { type ChangeEventHandler, useEffect, useRef, useState } from 'react';
import { FieldRow, Fieldset, RadioField } from '../../frame/fields';
import { useToolRun } from '../../frame/use-tool-run';
import type { ViewRuns } from '../../frame/view-runs';
import { ViewFrame } from '../../frame/ViewFrame';
import type { TrimletRecord } from '../../records/records';
import {
  loadFailure,
  saveRefusal,
  saveTooltip,
  trimletArgs,
  trimletIsValid,
} from './trimlet-rules';
import type { useListFiles } from './use-list-files';

export interface TrimletViewProps {
  state: TrimletRecord;
  runs: ViewRuns;
  onInputChange: ChangeEventHandler<HTMLInputElement | HTMLTextAreaElement>;
  listFiles: ReturnType<typeof useListFiles>;
}

export function TrimletView(props: TrimletViewProps) {
  const { state } = props;
  const { lists, loadLists, loadAgain, saving, saveLists, waiting, note, setNote } =
    props.listFiles;
  // A save refused for lists not loaded: its message lasts while they are not.
  const [refused, setRefused] = useState(false);
  // The System choice, the view's first control, takes the focus as the others' first fields do.
  const systemRef = useRef<HTMLInputElement>(null);
  const run = useToolRun({
    title: 'Trimworks',
    runs: props.runs,
    focusRef: systemRef,
  });

  // Lists that failed to load are asked for again each time the view is shown, so that a file
  // mended meanwhile is taken up without a restart.
  const [failedWhenShown] = useState(lists.state === 'failed');
  useEffect(() => {
    if (failedWhenShown) void loadLists();
  }, [failedWhenShown, loadLists]);

  const save = () => {
    setNote(null);
    setRefused(saveRefusal(lists) !== null);
    if (saveRefusal(lists) === null) saveLists();
  };

  const off = run.running || saving;
  const listsOff = off || lists.state !== 'loaded';
  const saveFailed = note?.failed ?? false;
  const status = waiting ?? ((refused && saveRefusal(lists)) || note?.text || loadFailure(lists));
  const oriel = state.system === 'p';
  const tooltip = saveTooltip(state);
  const input = props.onInputChange;
  return (
    <ViewFrame
      run={run}
      valid={trimletIsValid(run.running, saving)}
      onOk={() => run.start(trimletArgs(state))}
    >
      <Fieldset legend="System" disabled={off}>
        <RadioField
          label="Sablon:"
          id="system-i"
          name="system"
          value="i"
          checked={!oriel}
          onChange={input}
          inputRef={oriel ? undefined : systemRef}
        />
        <RadioField
          label="Oriel:"
          id="system-p"
          name="system"
          value="p"
          checked={oriel}
          onChange={input}
          inputRef={oriel ? systemRef : undefined}
        />
        <FieldRow label="Save:" htmlFor="system-save">
          <span className="trimlet-save-tooltip">
            <button
              id="system-save"
              type="button"
              className="trimlet-save-icon"
              aria-label={tooltip}
              onClick={save}
            >
              <Save size={16} />
            </button>
            <span className="trimlet-tooltip" aria-hidden="true">
              {tooltip}
            </span>
          </span>
        </FieldRow>
        {status !== '' && <div className="trimlet-status">{status}</div>}
        {(saveFailed || lists.state === 'failed') && (
          <button
            type="button"
            className="trimlet-load-again"
            disabled={lists.state === 'loading'}
            onClick={loadAgain}
          >
            Load lists again
          </button>
        )}
      </Fieldset>
      {oriel && (
        <Fieldset legend="Boot" disabled={listsOff} className="fieldset-flex">
          <textarea
            name="boot"
            aria-label="Boot"
            value={state.p_boot}
            onChange={input}
            placeholder="Enter one boot file per line. Saved on disk as a JSON array."
          />
        </Fieldset>
      )}
      <Fieldset legend="Main" disabled={listsOff} className="fieldset-flex">
        <textarea
          name="list"
          aria-label="Main"
          value={oriel ? state.p_list : state.i_list}
          onChange={input}
          placeholder="Enter one file per line. Saved on disk as a JSON array."
        />
      </Fieldset>
    </ViewFrame>
  );
}
