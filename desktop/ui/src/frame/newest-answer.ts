// Passes on only the answer to the newest of the calls made through it: an older answer that
// arrives later, or a rejection of an older call, is dropped.
export function newestOnly(): <T>(call: Promise<T>) => Promise<T> {
  let newest = 0;
  return <T>(call: Promise<T>) => {
    const mine = ++newest;
    return new Promise<T>((resolve, reject) => {
      call.then(
        (value) => mine === newest && resolve(value),
        (error) => mine === newest && reject(error),
      );
    });
  };
}
