import { type ChangeEventHandler, useRef } from 'react';
import { Fieldset, RadioField, ServerFieldset } from '../../frame/fields';
import { useToolRun } from '../../frame/use-tool-run';
import type { ViewRuns } from '../../frame/view-runs';
import { ViewFrame } from '../../frame/ViewFrame';
import type { PackageRecord } from '../../records/records';
import { packageArgs, packageIsValid } from './package-rules';

export interface PackageViewProps {
  state: PackageRecord;
  runs: ViewRuns;
  onInputChange: ChangeEventHandler<HTMLInputElement>;
}

export function PackageView(props: PackageViewProps) {
  const { state } = props;
  const hostRef = useRef<HTMLInputElement>(null);
  const run = useToolRun({
    title: 'Package builder',
    runs: props.runs,
    focusRef: hostRef,
  });

  const off = run.running;
  const input = props.onInputChange;
  return (
    <ViewFrame
      run={run}
      valid={packageIsValid(state, run.running)}
      onOk={() => run.start(packageArgs(state))}
    >
      <ServerFieldset disabled={off} record={state} onChange={input} hostRef={hostRef} />
      <Fieldset legend="Package" disabled={off}>
        <RadioField
          label="Sablon:"
          id="package-i"
          name="package"
          value="i"
          checked={state.package === 'i'}
          onChange={input}
        />
        <RadioField
          label="Oriel:"
          id="package-p"
          name="package"
          value="p"
          checked={state.package === 'p'}
          onChange={input}
        />
      </Fieldset>
    </ViewFrame>
  );
}
