import { type ChangeEventHandler, useId, useRef } from 'react';
import { CheckField, FieldRow, Fieldset, ServerFieldset, TextField } from '../../frame/fields';
import { useToolRun } from '../../frame/use-tool-run';
import type { ViewRuns } from '../../frame/view-runs';
import { ViewFrame } from '../../frame/ViewFrame';
import type { BuilderRecord, SelectOption } from '../../records/records';
import { builderArgs, builderIsValid } from './builder-rules';

export interface BuilderViewProps {
  state: BuilderRecord;
  options: SelectOption[];
  runs: ViewRuns;
  onInputChange: ChangeEventHandler<HTMLInputElement | HTMLSelectElement>;
}

export function BuilderView(props: BuilderViewProps) {
  const { state } = props;
  const hostRef = useRef<HTMLInputElement>(null);
  const typeId = useId();
  const run = useToolRun({
    title: 'Keldev builder',
    runs: props.runs,
    focusRef: hostRef,
  });

  const off = run.running;
  const input = props.onInputChange;
  return (
    <ViewFrame
      run={run}
      valid={builderIsValid(state, run.running)}
      onOk={() => run.start(builderArgs(state))}
    >
      <Fieldset legend="Info" disabled={off}>
        <FieldRow label="Type:" htmlFor={typeId}>
          <select
            id={typeId}
            className="field-input"
            name="build"
            value={state.build}
            onChange={input}
          >
            {props.options.map((option) => (
              <option key={option.value} value={option.value}>
                {option.label}
              </option>
            ))}
          </select>
        </FieldRow>
        <TextField label="Target:" name="target" value={state.target} onChange={input} />
      </Fieldset>
      <ServerFieldset disabled={off} record={state} onChange={input} hostRef={hostRef}>
        <TextField label="IFS:" name="ifs" value={state.ifs} onChange={input} />
        <TextField label="Deploy library:" name="deploy" value={state.deploy} onChange={input} />
        <TextField label="Bin library:" name="bin" value={state.bin} onChange={input} />
        <CheckField label="Release:" name="release" checked={state.release} onChange={input} />
      </ServerFieldset>
    </ViewFrame>
  );
}
