import { deferred } from '../test/fake-shell';
import { newestOnly } from './newest-answer';

test('only answers for the newest text pass, in whatever order they arrive', async () => {
  const ask = newestOnly();
  const seen: string[] = [];
  const calls = ['a', 'ab', 'ab', 'a'].map((text) => {
    const answer = deferred<string>();
    ask(text, answer.promise).then(
      (value) => seen.push(value),
      (error) => seen.push(`refused ${error}`),
    );
    return answer;
  });
  calls[3].resolve('a, asked last');
  calls[1].resolve('ab, older');
  calls[2].reject('ab');
  calls[0].resolve('a, asked first');
  await new Promise((resolve) => setTimeout(resolve, 0));
  expect(seen).toEqual(['a, asked last', 'a, asked first']);
});
