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
  children,
}: {
  label: string;
  htmlFor: string;
  children: ReactNode;
}) {
  return (
    <div className="field-wrapper">
      <label className="field-label" htmlFor={htmlFor}>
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
}: {
  label: string;
  name: string;
  checked: boolean;
  onChange: InputChange;
  // Further attributes the handler reads back from the tick.
  extra?: Record<string, string | number>;
}) {
  const id = useId();
  return (
    <FieldRow label={label} htmlFor={id}>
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
}: {
  label: string;
  id: string;
  name: string;
  value: string;
  checked: boolean;
  onChange: InputChange;
}) {
  return (
    <FieldRow label={label} htmlFor={id}>
      <input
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
      {names.map((name, index) => (
        <CheckField
          key={`${index}:${name}`}
          label={name}
          name={name}
          checked={isTicked(name)}
          onChange={onChange}
          extra={extra?.(index)}
        />
      ))}
    </Fieldset>
  );
}
