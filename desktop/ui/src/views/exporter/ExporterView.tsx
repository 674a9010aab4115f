import { type ChangeEventHandler, useEffect, useRef } from 'react';
import {
  CheckField,
  Fieldset,
  RadioField,
  ServerFieldset,
  TextField,
  TickList,
} from '../../frame/fields';
import { scrollToBottom, useToolRun } from '../../frame/use-tool-run';
import type { ViewRuns } from '../../frame/view-runs';
import { ViewFrame } from '../../frame/ViewFrame';
import type { ExporterRecord } from '../../records/records';
import { exporterArgs, exporterIsValid } from './exporter-rules';

type Change = ChangeEventHandler<HTMLInputElement>;

export interface ExporterViewProps {
  state: ExporterRecord;
  selected: string[];
  runs: ViewRuns;
  onInputChange: Change;
  onCheckChange: Change;
  onFtpChange: Change;
  onPathChange: Change;
  onRepoChange: Change;
  onFirst: () => void;
}

export function ExporterView(props: ExporterViewProps) {
  const { state, selected } = props;
  const hostRef = useRef<HTMLInputElement>(null);
  const run = useToolRun({
    title: 'Git repo Exporter',
    runs: props.runs,
    focusRef: hostRef,
    titleAndFocusOnce: true,
  });

  // Asks for the repository list after every render until the first list has arrived.
  useEffect(() => {
    if (state.first) props.onFirst();
    scrollToBottom(run.outputRef.current);
  });

  const off = run.running;
  return (
    <ViewFrame
      run={run}
      valid={exporterIsValid(state, selected, run.running)}
      onOk={() => run.start(exporterArgs(state))}
    >
      <ServerFieldset
        disabled={off}
        record={state}
        onChange={props.onInputChange}
        hostRef={hostRef}
      >
        <TextField
          label="Destination:"
          name="destination"
          value={state.destination}
          onChange={props.onInputChange}
        />
      </ServerFieldset>
      <Fieldset legend="Action" disabled={off}>
        <TextField label="Path:" name="path" value={state.path} onChange={props.onPathChange} />
        <CheckField
          label="Create:"
          name="create"
          checked={state.create}
          onChange={props.onCheckChange}
        />
        <CheckField label="Dist:" name="dist" checked={state.dist} onChange={props.onCheckChange} />
        <CheckField
          label="Export:"
          name="export"
          checked={state.export}
          onChange={props.onCheckChange}
        />
        <RadioField
          label="FTP:"
          id="ftp-input"
          name="ftp"
          value="1"
          checked={state.ftp}
          onChange={props.onFtpChange}
        />
        <RadioField
          label="SSH:"
          id="ssh-input"
          name="ftp"
          value="0"
          checked={!state.ftp}
          onChange={props.onFtpChange}
        />
      </Fieldset>
      <TickList
        legend="Repository"
        disabled={off}
        names={state.repoes.map((repo) => repo.name)}
        isTicked={(name) => selected.includes(name)}
        onChange={props.onRepoChange}
      />
    </ViewFrame>
  );
}
