import { type ReactNode, useLayoutEffect, useRef } from 'react';
import { LogRenderer } from './log-view';
import { Toolbar } from './Toolbar';
import type { ToolRun } from './use-tool-run';

interface ViewFrameProps {
  run: ToolRun;
  valid: boolean;
  onOk: () => void;
  children: ReactNode;
}

// The frame of every tool view: its fieldsets beside the log, and the toolbar below.
export function ViewFrame({ run, valid, onOk, children }: ViewFrameProps) {
  return (
    <div className="container">
      <div className="content-wrapper">
        <div className="form-area">{children}</div>
        <div className="output-area">
          <div className="output-header">Logs</div>
          <div className="output" ref={run.outputRef} tabIndex={0} data-log="">
            <LogText run={run} />
          </div>
        </div>
      </div>
      <Toolbar onClearClick={run.clear} onClick={onOk} valid={valid} />
    </div>
  );
}

function LogText({ run }: { run: ToolRun }) {
  const preRef = useRef<HTMLPreElement>(null);
  const renderer = useRef<LogRenderer | null>(null);
  const { log, logVersion } = run;
  useLayoutEffect(() => {
    if (!preRef.current) return;
    if (!renderer.current) {
      // The log may hold a run's output from before this showing of the view.
      renderer.current = new LogRenderer(preRef.current);
      log.markAllChanged();
    }
    renderer.current.sync(log);
  }, [log, logVersion]);
  return <pre ref={preRef} data-testid="log" />;
}
