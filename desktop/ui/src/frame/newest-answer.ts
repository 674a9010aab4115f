// Passes on only the answers to calls made for the newest text asked about: an answer for an older
// text that arrives later, or its rejection, is dropped. Answers for the same text all pass, so a
// call asked again and again for one text (as on every render) is never starved.
export function newestOnly(): <T>(text: string, call: Promise<T>) => Promise<T> {
  let newest: string | undefined;
  return <T>(text: string, call: Promise<T>) => {
    newest = text;
    return new Promise<T>((resolve, reject) => {
      call.then(
        (value) => newest === text && resolve(value),
        (error) => newest === text && reject(error),
      );
    });
  };
}
