import { type ChangeEventHandler, useEffect, useRef } from 'react';
import { CheckField, Fieldset, TextField, TickList } from '../../frame/fields';
import { useToolRun } from '../../frame/use-tool-run';
import type { ViewRuns } from '../../frame/view-runs';
import { ViewFrame } from '../../frame/ViewFrame';
import type { CreatorRecord } from '../../records/records';
import { creatorArgs, creatorIsValid } from './creator-rules';

type Change = ChangeEventHandler<HTMLInputElement>;

export interface CreatorViewProps {
  state: CreatorRecord;
  runs: ViewRuns;
  onInputChange: Change;
  onOptionChange: Change;
  onProjectChange: Change;
  onExtendChange: Change;
  // Asks for the project and extend lists when one of them is empty.
  loadProjectConfig: () => void;
}

export function CreatorView(props: CreatorViewProps) {
  const { state } = props;
  const pathRef = useRef<HTMLInputElement>(null);
  const run = useToolRun({
    title: 'Project creator',
    runs: props.runs,
    focusRef: pathRef,
  });

  const listsEmpty = state.extends.length === 0 || state.projects.length === 0;
  const { loadProjectConfig } = props;
  useEffect(() => {
    if (listsEmpty) loadProjectConfig();
    // Asks after the first render and after each change of the log, not on other renders.
  }, [run.logVersion]);

  const off = run.running;
  return (
    <ViewFrame
      run={run}
      valid={creatorIsValid(state, run.running)}
      onOk={() => run.start(creatorArgs(state))}
    >
      <Fieldset legend="Options" disabled={off}>
        <CheckField
          label="Create project"
          name="create"
          checked={state.create}
          onChange={props.onOptionChange}
        />
        <CheckField
          label="Generate theme"
          name="generate"
          checked={state.generate}
          onChange={props.onOptionChange}
        />
      </Fieldset>
      {state.create && (
        <Fieldset legend="Project" disabled={off}>
          <TextField
            label="Path:"
            name="path"
            value={state.path}
            onChange={props.onInputChange}
            inputRef={pathRef}
          />
          <TextField label="Name:" name="name" value={state.name} onChange={props.onInputChange} />
        </Fieldset>
      )}
      {state.generate && (
        <>
          <TickList
            legend="Project"
            disabled={off}
            names={state.projects}
            isTicked={(name) => state.projects_selected.includes(name)}
            onChange={props.onProjectChange}
          />
          <TickList
            legend="Extend"
            disabled={off}
            names={state.extends.map((pkg) => pkg.name)}
            isTicked={(name) => state.selected.includes(name)}
            onChange={props.onExtendChange}
          />
        </>
      )}
    </ViewFrame>
  );
}
