import {
  kBuilderDefaults,
  kCreatorDefaults,
  kExporterDefaults,
  kPackageDefaults,
  kServerDefaults,
  kThemeDefaults,
  kTrimletDefaults,
} from '../records/defaults';
import { builderArgs, builderIsValid } from './builder/builder-rules';
import { creatorArgs, creatorIsValid, sortNames } from './creator/creator-rules';
import { exporterIsValid } from './exporter/exporter-rules';
import { packageArgs, packageIsValid } from './package/package-rules';
import { serverArgs, serverIsValid } from './server/server-rules';
import { themeArgs, themeIsValid } from './theme/theme-rules';
import { joinFileList, saveTooltip, trimletArgs } from './trimlet/trimlet-rules';

const server = { host: 'h', user: 'u', password: 'p' };

describe('exporter isValid', () => {
  const filled = { ...kExporterDefaults, ...server, destination: 'd', repoes: [{ name: 'oriel' }] };
  test.each([
    ['every field, export and a listed ticked repository', {}, ['oriel'], false, true],
    ['running', {}, ['oriel'], true, false],
    ['no action', { export: false }, ['oriel'], false, false],
    ['create alone', { export: false, create: true }, ['oriel'], false, true],
    ['dist alone', { export: false, dist: true }, ['oriel'], false, true],
    ['empty destination', { destination: '' }, ['oriel'], false, false],
    ['empty path', { path: '' }, ['oriel'], false, false],
    ['empty password', { password: '' }, ['oriel'], false, false],
    ['nothing ticked', {}, [], false, false],
    ['ticked name not listed', { repoes: [{ name: 'sablon' }] }, ['oriel'], false, false],
  ])('%s', (_, change, selected, running, valid) => {
    expect(exporterIsValid({ ...filled, ...change }, selected, running)).toBe(valid);
  });
});

describe('theme isValid', () => {
  const base = { ...kThemeDefaults, rimwell: '', ifs: '' };
  const listed = [{ name: 'a' }, { name: 'b' }];
  test.each([
    ['clean alone, nothing else filled', { clean: true }, [], true],
    ['clean and build without a theme or package', { clean: true, build: true }, [], false],
    ['clean and build with a theme', { clean: true, build: true, theme: 't' }, [], true],
    ['clean and export with a theme', { clean: true, export: true, theme: 't' }, [], true],
    ['clean and build with a ticked package', { clean: true, build: true }, ['a'], true],
    ['build with a ticked package', { build: true }, ['a'], true],
    ['zip with a ticked package', { zip: true }, ['a'], true],
    ['update with a ticked package', { update: true }, ['a'], true],
    ['no action with a ticked package', {}, ['a'], false],
    ['build with an unlisted tick', { build: true }, ['z'], false],
    ['export with a ticked package, server missing', { export: true }, ['a'], false],
    [
      'export with a ticked package and the server',
      { export: true, ...server, rimwell: '/R', ifs: '/R/t' },
      ['a'],
      true,
    ],
    [
      'export with a ticked package, no IFS',
      { export: true, ...server, rimwell: '/R' },
      ['a'],
      false,
    ],
    ['export and build, server missing', { export: true, build: true }, ['a'], false],
  ])('%s', (_, change, selected, valid) => {
    expect(themeIsValid({ ...base, ...change }, listed, selected, false)).toBe(valid);
    expect(themeIsValid({ ...base, ...change }, listed, selected, true)).toBe(false);
  });

  test('sends the ticked packages in the order they were ticked', () => {
    expect(themeArgs(kThemeDefaults, ['b', 'a']).packages).toBe('b a');
    expect(themeArgs(kThemeDefaults, []).packages).toBe('');
  });
});

test.each([
  ['every field', {}, true],
  ['empty target', { target: '' }, false],
  ['empty bin', { bin: '' }, false],
  ['empty deploy', { deploy: '' }, false],
  ['empty ifs', { ifs: '' }, false],
])('builder isValid: %s', (_, change, valid) => {
  expect(builderIsValid({ ...kBuilderDefaults, ...server, ...change }, false)).toBe(valid);
  expect(builderIsValid({ ...kBuilderDefaults, ...server, ...change }, true)).toBe(false);
});

test('builder sends its whole record', () => {
  expect(builderArgs({ ...kBuilderDefaults, ...server })).toEqual({
    ...kBuilderDefaults,
    ...server,
  });
});

describe('package', () => {
  test.each([
    ['i', { build_sablon: true, build_oriel: false }],
    ['p', { build_sablon: false, build_oriel: true }],
  ])('system %s sends its build flag and no package field', (system, flags) => {
    const args = packageArgs({ ...kPackageDefaults, ...server, package: system });
    expect(args).toEqual({
      ...server,
      ifs: '/prj/sablon',
      build: 'all',
      deploy: 'KELQA',
      bin: 'KELDEV',
      ...flags,
    });
    expect(args).not.toHaveProperty('package');
  });

  test.each([
    [server, false, true],
    [{ ...server, host: '' }, false, false],
    [{ ...server, user: '' }, false, false],
    [{ ...server, password: '' }, false, false],
    [server, true, false],
  ])('isValid of %j running=%s is %s', (fields, running, valid) => {
    expect(packageIsValid({ ...kPackageDefaults, ...fields }, running)).toBe(valid);
  });
});

describe('creator', () => {
  const generate = {
    ...kCreatorDefaults,
    create: false,
    generate: true,
    projects: ['p1', 'p2'],
    extends: [{ name: 'a' }, { name: 'b' }],
  };
  test.each([
    ['create mode with a name', { name: 'n' }, true],
    ['create mode without a name', {}, false],
    ['create mode without a path', { name: 'n', path: '' }, false],
    [
      'generate mode, project and extend ticked, no name',
      { ...generate, projects_selected: ['p1'], selected: ['a'] },
      true,
    ],
    ['generate mode, no extend ticked', { ...generate, projects_selected: ['p1'] }, false],
    ['generate mode, no project ticked', { ...generate, selected: ['a'] }, false],
    [
      'generate mode, unlisted project',
      { ...generate, projects_selected: ['zz'], selected: ['a'] },
      false,
    ],
    [
      'generate mode without a path',
      { ...generate, projects_selected: ['p1'], selected: ['a'], path: '' },
      false,
    ],
  ])('isValid: %s', (_, change, valid) => {
    expect(creatorIsValid({ ...kCreatorDefaults, ...change }, false)).toBe(valid);
    expect(creatorIsValid({ ...kCreatorDefaults, ...change }, true)).toBe(false);
  });

  test('sends the project name and the extend names', () => {
    const record = {
      ...generate,
      name: 'old',
      projects_selected: ['p2'],
      selected: sortNames(['b', 'a']),
    };
    expect(creatorArgs(record)).toEqual({
      name: 'old',
      path: '$ORPATH/../themes',
      project: 'p2',
      extends: ['a', 'b'],
      create: false,
    });
    expect(creatorArgs(kCreatorDefaults).project).toBe('');
  });

  test('sorts names by character code', () => {
    expect(sortNames(['b', 'B', 'a', '_', 'A10', 'A2'])).toEqual(['A10', 'A2', 'B', '_', 'a', 'b']);
  });
});

describe('trimlet', () => {
  test.each([
    ['a.js\n  b.js \n\n\tc.js\r\n', 'a.js b.js c.js'],
    ['', ''],
    [' \n\t ', ''],
    ['one two', 'one two'],
    ['x.js\u00a0y.js\u2028z.js', 'x.js y.js z.js'],
  ])('list %j is sent as %j', (text, sent) => {
    expect(joinFileList(text)).toBe(sent);
  });

  test.each([
    ['i', 'a.js b.js', ''],
    ['p', 'c.js', 'boot.js x.js'],
  ] as const)('system %s sends list %j and boot %j', (system, list, boot) => {
    const record = {
      ...kTrimletDefaults,
      system,
      i_list: 'a.js\n\nb.js',
      p_list: ' c.js\n',
      p_boot: 'boot.js\nx.js\n',
    };
    expect(trimletArgs(record)).toEqual({ ...record, list, boot });
  });

  test.each([
    ['i', 'Save Sablon list'],
    ['p', 'Save Oriel lists'],
  ] as const)('save tooltip for %s', (system, tooltip) => {
    expect(saveTooltip({ ...kTrimletDefaults, system })).toBe(tooltip);
  });
});

describe('server', () => {
  const listed = {
    ...kServerDefaults,
    servers: [{ name: 's1' }],
    configs: [{ name: 'c1', port: 8443, https: true }],
  };
  test.each([
    ['listed server and config', { server: 's1', config: 'c1' }, false, true],
    ['running', { server: 's1', config: 'c1' }, true, false],
    ['no config', { server: 's1' }, false, false],
    ['server not listed', { server: 's2', config: 'c1' }, false, false],
    ['config not listed', { server: 's1', config: 'c2' }, false, false],
  ])('isValid: %s', (_, change, running, valid) => {
    expect(serverIsValid({ ...listed, ...change }, running)).toBe(valid);
  });

  test('sends exactly the six keys', () => {
    const record = { ...listed, server: 's1', config: 'c1', port: 8443, https: true, cache: true };
    expect(serverArgs(record)).toStrictEqual({
      path: '$ORPATH/../',
      config: 'c1',
      port: 8443,
      server: 's1',
      https: true,
      cache: true,
    });
  });
});
