import { type ChangeEventHandler, type ReactNode, type Ref, useId } from 'react';

type InputChange = ChangeEventHandler<HTMLInputElement>;

export function Fieldset({
  legend,
  disabled,
  className,
  children,
}: {
  legend: string;
  disabled: boolean;
  className?: string;
  children: ReactNode;
}) {
  return (
    <fieldset disabled={disabled} className={className}>
      <legend>{legend}</legend>
      {children}
    </fieldset>
  );
}

export function FieldRow({
  label,
  htmlFor,
  title,
  children,
}: {
  label: string;
  htmlFor: string;
  title?: string;
  children: ReactNode;
}) {
  return (
    <div className="field-wrapper">
      <label className="field-label" htmlFor={htmlFor} title={title}>
        {label}
      </label>
      {children}
    </div>
  );
}

export function TextField({
  label,
  name,
  value,
  onChange,
  masked,
  inputRef,
}: {
  label: string;
  name: string;
  value: string;
  onChange: InputChange;
  masked?: boolean;
  inputRef?: Ref<HTMLInputElement>;
}) {
  const id = useId();
  return (
    <FieldRow label={label} htmlFor={id}>
      <input
        id={id}
        ref={inputRef}
        className="field-input"
        type={masked ? 'password' : 'text'}
        name={name}
        value={value}
        onChange={onChange}
      />
    </FieldRow>
  );
}

export function CheckField({
  label,
  name,
  checked,
  onChange,
  extra,
  title,
}: {
  label: string;
  name: string;
  checked: boolean;
  onChange: InputChange;
  // Further attributes the handler reads back from the tick.
  extra?: Record<string, string | number>;
  title?: string;
}) {
  const id = useId();
  return (
    <FieldRow label={label} htmlFor={id} title={title}>
      <input
        id={id}
        className="field-input"
        type="checkbox"
        name={name}
        checked={checked}
        onChange={onChange}
        {...extra}
      />
    </FieldRow>
  );
}

export function RadioField({
  label,
  id,
  name,
  value,
  checked,
  onChange,
  inputRef,
}: {
  label: string;
  id: string;
  name: string;
  value: string;
  checked: boolean;
  onChange: InputChange;
  inputRef?: Ref<HTMLInputElement>;
}) {
  return (
    <FieldRow label={label} htmlFor={id}>
      <input
        ref={inputRef}
        id={id}
        className="field-input"
        type="radio"
        name={name}
        value={value}
        checked={checked}
        onChange={onChange}
      />
    </FieldRow>
  );
}

// A fieldset of one tick per entry, shown only while there are entries.
export function TickList({
  legend,
  disabled,
  names,
  isTicked,
  onChange,
  extra,
}: {
  legend: string;
  disabled: boolean;
  names: string[];
  isTicked: (name: string) => boolean;
  onChange: InputChange;
  extra?: (index: number) => Record<string, string | number>;
}) {
  if (names.length === 0) return null;
  return (
    <Fieldset legend={legend} disabled={disabled}>
      <div className="tick-list">
        {names.map((name, index) => (
          <CheckField
            key={`${index}:${name}`}
            label={name}
            name={name}
            checked={isTicked(name)}
            onChange={onChange}
            extra={extra?.(index)}
            title={name}
          />
        ))}
      </div>
    </Fieldset>
  );
}

// The "Server" fields of the Builder, Package, Exporter and Theme views: Host, User and Password,
// then the view's own fields. `hostRef` is set where the Host field takes the view's focus.
export function ServerFieldset({
  disabled,
  record,
  onChange,
  hostRef,
  children,
}: {
  disabled: boolean;
  record: { host: string; user: string; password: string };
  onChange: InputChange;
  hostRef?: Ref<HTMLInputElement>;
  children?: ReactNode;
}) {
  return (
    <Fieldset legend="Server" disabled={disabled}>
      <TextField
        label="Host:"
        name="host"
        value={record.host}
        onChange={onChange}
        inputRef={hostRef}
      />
      <TextField label="User:" name="user" value={record.user} onChange={onChange} />
      <TextField
        label="Password:"
        name="password"
        value={record.password}
        onChange={onChange}
        masked
      />
      {children}
    </Fieldset>
  );
}
