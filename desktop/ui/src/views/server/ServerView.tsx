import { type ChangeEventHandler, useRef } from 'react';
import { Fieldset, RadioField, TextField, TickList } from '../../frame/fields';
import { useToolRun } from '../../frame/use-tool-run';
import type { ViewRuns } from '../../frame/view-runs';
import { ViewFrame } from '../../frame/ViewFrame';
import type { ServerRecord } from '../../records/records';
import { serverArgs, serverIsValid } from './server-rules';

type Change = ChangeEventHandler<HTMLInputElement>;

export interface ServerViewProps {
  state: ServerRecord;
  runs: ViewRuns;
  onInputChange: Change;
  onServerChange: Change;
  onConfigChange: Change;
  onServerCacheChange: Change;
}

export function ServerView(props: ServerViewProps) {
  const { state } = props;
  const pathRef = useRef<HTMLInputElement>(null);
  const run = useToolRun({
    title: 'Server manager',
    runs: props.runs,
    focusRef: pathRef,
  });

  const off = run.running;
  return (
    <ViewFrame
      run={run}
      valid={serverIsValid(state, run.running)}
      onOk={() => run.start(serverArgs(state))}
    >
      <Fieldset legend="Server" disabled={off}>
        <TextField
          label="Path:"
          name="path"
          value={state.path}
          onChange={props.onInputChange}
          inputRef={pathRef}
        />
      </Fieldset>
      <TickList
        legend="Servers"
        disabled={off}
        names={state.servers.map((entry) => entry.name)}
        isTicked={(name) => name === state.server}
        onChange={props.onServerChange}
      />
      <TickList
        legend="Configs"
        disabled={off}
        names={state.configs.map((entry) => entry.name)}
        isTicked={(name) => name === state.config}
        onChange={props.onConfigChange}
        extra={(index) => ({
          port: state.configs[index].port,
          mode: state.configs[index].https ? 1 : 0,
        })}
      />
      <Fieldset legend="Caching" disabled={off}>
        <RadioField
          label="No cache:"
          id="no-cache-input"
          name="cache"
          value="0"
          checked={!state.cache}
          onChange={props.onServerCacheChange}
        />
        <RadioField
          label="Cache:"
          id="cache-input"
          name="cache"
          value="1"
          checked={state.cache}
          onChange={props.onServerCacheChange}
        />
      </Fieldset>
    </ViewFrame>
  );
}
