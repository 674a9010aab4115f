// Builds the interface in memory and checks that the copyright file names every module whose code
// is in the bundle: a module of an npm package by a Files pattern of that package's folder, a
// virtual module (such as the bundler's runtime helpers, "\0rolldown/runtime.js") by the package
// its name starts with; the interface's own modules fall under the project's "Files: *". Run as
// standard input in desktop/ui, so that `vite` resolves there:
//
//   node --input-type=module - <copyright file> <source folder> < bundle-notices.mjs
import { readFileSync } from "node:fs";
import { relative } from "node:path";
import { build } from "vite";

const [copyrightFile, sourceDir] = process.argv.slice(-2);
const patterns = [
  ...readFileSync(copyrightFile, "utf8").matchAll(/^Files: (.+)$/gm),
].map((match) => match[1]);
const named = (path) =>
  patterns.some(
    (pattern) =>
      pattern.endsWith("/*") && path.startsWith(pattern.slice(0, -1)),
  );

const outputs = [
  await build({ logLevel: "silent", build: { write: false } }),
].flat();
const unnamed = [];
let count = 0;
for (const { output } of outputs) {
  for (const chunk of output) {
    if (chunk.type !== "chunk") continue;
    for (const [id, module] of Object.entries(chunk.modules)) {
      if (module.renderedLength === 0) continue;
      count++;
      if (id.startsWith("\0")) {
        const parts = id.slice(1).split("/");
        const name = parts.slice(0, parts[0].startsWith("@") ? 2 : 1).join("/");
        if (!named(`desktop/ui/node_modules/${name}/`))
          unnamed.push(`${id.slice(1)} (${name})`);
      } else {
        const path = relative(sourceDir, id.split("?")[0]);
        if (path.includes("node_modules/") && !named(path)) unnamed.push(path);
      }
    }
  }
}
if (unnamed.length > 0) {
  console.error(`FAIL: the copyright file does not name ${unnamed.join(", ")}`);
  process.exit(1);
}
console.log(
  `ok: the copyright file names the origin of each of the ${count} modules of the bundle`,
);
