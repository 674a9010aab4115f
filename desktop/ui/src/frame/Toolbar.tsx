interface ToolbarProps {
  onClearClick: () => void;
  onClick: () => void;
  valid: boolean;
}

export function Toolbar({ onClearClick, onClick, valid }: ToolbarProps) {
  return (
    <div className="toolbar">
      <button type="button" onClick={onClearClick}>
        Clear
      </button>
      <button type="button" className="primary" onClick={onClick} disabled={!valid}>
        Ok
      </button>
    </div>
  );
}
