import { type ChangeEventHandler, useRef } from 'react';
import { CheckField, Fieldset, ServerFieldset, TextField, TickList } from '../../frame/fields';
import { useToolRun } from '../../frame/use-tool-run';
import type { ViewRuns } from '../../frame/view-runs';
import { ViewFrame } from '../../frame/ViewFrame';
import type { Package, ThemeRecord } from '../../records/records';
import { themeArgs, themeIsValid } from './theme-rules';

type Change = ChangeEventHandler<HTMLInputElement>;

export interface ThemeViewProps {
  state: ThemeRecord;
  packages: Package[];
  selected: string[];
  runs: ViewRuns;
  onInputChange: Change;
  onCheckChange: Change;
  onThemeChange: Change;
  onPackageChange: Change;
}

export function ThemeView(props: ThemeViewProps) {
  const { state, packages, selected } = props;
  const themeRef = useRef<HTMLInputElement>(null);
  const run = useToolRun({
    title: 'Theme builder / exporter',
    runs: props.runs,
    focusRef: themeRef,
  });

  const off = run.running;
  const input = props.onInputChange;
  const check = props.onCheckChange;
  return (
    <ViewFrame
      run={run}
      valid={themeIsValid(state, packages, selected, run.running)}
      onOk={() => run.start(themeArgs(state, selected))}
    >
      <Fieldset legend="Info" disabled={off}>
        <TextField
          label="Theme:"
          name="theme"
          value={state.theme}
          onChange={props.onThemeChange}
          inputRef={themeRef}
        />
      </Fieldset>
      <ServerFieldset disabled={off} record={state} onChange={input}>
        <TextField label="Rimwell IFS:" name="rimwell" value={state.rimwell} onChange={input} />
        <TextField label="IFS:" name="ifs" value={state.ifs} onChange={input} />
      </ServerFieldset>
      <Fieldset legend="Action" disabled={off}>
        <CheckField label="Build:" name="build" checked={state.build} onChange={check} />
        <CheckField label="Update:" name="update" checked={state.update} onChange={check} />
        <CheckField label="Clean:" name="clean" checked={state.clean} onChange={check} />
        <CheckField label="Zip:" name="zip" checked={state.zip} onChange={check} />
        <CheckField label="Export:" name="export" checked={state.export} onChange={check} />
      </Fieldset>
      <TickList
        legend="Packages"
        disabled={off}
        names={packages.map((pkg) => pkg.name)}
        isTicked={(name) => selected.includes(name)}
        onChange={props.onPackageChange}
      />
    </ViewFrame>
  );
}
