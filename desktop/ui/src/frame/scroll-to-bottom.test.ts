import { scrollToBottom } from './use-tool-run';

// A log box whose height is counted each time it is read, as each read lays the log out.
function box(content: number, visible: number) {
  const element = document.createElement('div');
  let layouts = 0;
  Object.defineProperty(element, 'scrollHeight', {
    get: () => {
      layouts++;
      return content;
    },
  });
  Object.defineProperty(element, 'clientHeight', { get: () => visible });
  return { element, layouts: () => layouts };
}

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

test('a burst of output lays the log out once before the next frame, scrolled to its bottom', async () => {
  const log = box(900, 300);
  for (let event = 0; event < 50; event++) scrollToBottom(log.element);
  expect(log.layouts()).toBe(0);
  await nextFrame();
  expect([log.layouts(), log.element.scrollTop]).toEqual([1, 600]);
  scrollToBottom(log.element);
  await nextFrame();
  expect(log.layouts()).toBe(2);
});

test('a log shorter than its box stays at the top', async () => {
  const log = box(100, 300);
  scrollToBottom(log.element);
  await nextFrame();
  expect(log.element.scrollTop).toBe(0);
});
