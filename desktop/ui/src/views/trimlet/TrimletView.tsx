import { Save } from 'lucide-react';
import { type ChangeEventHandler, useState } from 'react';
import { FieldRow, Fieldset, RadioField } from '../../frame/fields';
import { useToolRun } from '../../frame/use-tool-run';
import { ViewFrame } from '../../frame/ViewFrame';
import type { TrimletRecord } from '../../records/records';
import { errorText } from '../../shell/error-text';
import { saveTooltip, trimletArgs, trimletIsValid } from './trimlet-rules';

export interface TrimletViewProps {
  state: TrimletRecord;
  setWorking: (working: boolean) => void;
  onInputChange: ChangeEventHandler<HTMLInputElement | HTMLTextAreaElement>;
  onSaveLists: () => Promise<unknown>;
}

export function TrimletView(props: TrimletViewProps) {
  const { state } = props;
  const [saving, setSaving] = useState(false);
  const [saveStatus, setSaveStatus] = useState('');
  const run = useToolRun({
    title: 'Trimworks',
    command: 'trimlet',
    tool: 'trimlet',
    errorEndsRun: true,
    tailRule: 'lines',
    setWorking: props.setWorking,
  });

  const save = () => {
    setSaving(true);
    setSaveStatus('');
    props
      .onSaveLists()
      .then(
        () => setSaveStatus('Lists saved.'),
        (error) => setSaveStatus(`Could not save list files: ${errorText(error)}`),
      )
      .finally(() => setSaving(false));
  };

  const off = run.running || saving;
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
        />
        <RadioField
          label="Oriel:"
          id="system-p"
          name="system"
          value="p"
          checked={oriel}
          onChange={input}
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
        {saveStatus !== '' && <div className="trimlet-status">{saveStatus}</div>}
      </Fieldset>
      {oriel && (
        <Fieldset legend="Boot" disabled={off} className="fieldset-flex">
          <textarea
            name="boot"
            aria-label="Boot"
            value={state.p_boot}
            onChange={input}
            placeholder="Enter one boot file per line. Saved on disk as a JSON array."
          />
        </Fieldset>
      )}
      <Fieldset legend="Main" disabled={off} className="fieldset-flex">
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
