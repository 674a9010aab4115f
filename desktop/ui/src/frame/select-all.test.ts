import { onSelectAllKey } from './select-all';

describe('Ctrl+A', () => {
  beforeEach(() => {
    document.body.innerHTML =
      '<label>Host:</label><input value="typed"><button>Ok</button>' +
      '<div class="output" tabindex="0" data-log=""><pre><span>out 1\n</span><span>out 2</span></pre></div>';
    document.addEventListener('keydown', onSelectAllKey);
    getSelection()!.selectAllChildren(document.body);
  });
  afterEach(() => document.removeEventListener('keydown', onSelectAllKey));

  const press = (selector: string, keys: KeyboardEventInit = { ctrlKey: true }) => {
    const event = new KeyboardEvent('keydown', {
      key: 'a',
      bubbles: true,
      cancelable: true,
      ...keys,
    });
    document.querySelector(selector)!.dispatchEvent(event);
    return { prevented: event.defaultPrevented, selected: getSelection()!.toString() };
  };

  test.each([
    ['in a log selects its output only', '.output', { prevented: true, selected: 'out 1\nout 2' }],
    [
      'inside a log selects that log',
      '.output pre span',
      { prevented: true, selected: 'out 1\nout 2' },
    ],
    ['outside fields and logs selects nothing', 'button', { prevented: true, selected: '' }],
    ['on the page itself selects nothing', 'body', { prevented: true, selected: '' }],
  ])('%s', (_, target, result) => {
    expect(press(target)).toEqual(result);
  });

  test('in a field, and keys other than Ctrl+A, are left to the browser', () => {
    const before = getSelection()!.toString();
    expect(press('input').prevented).toBe(false);
    expect(press('.output', { ctrlKey: true, altKey: true }).prevented).toBe(false);
    expect(press('.output', {}).prevented).toBe(false);
    expect(getSelection()!.toString()).toBe(before);
  });

  test('in an empty log selects nothing', () => {
    document.querySelector('pre')!.textContent = '';
    expect(press('.output')).toEqual({ prevented: true, selected: '' });
  });
});
