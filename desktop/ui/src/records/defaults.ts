import type {
  BuilderRecord,
  CreatorRecord,
  ExporterRecord,
  PackageRecord,
  SelectOption,
  ServerRecord,
  ThemeRecord,
  TrimletRecord,
} from './records';

export const kExporterDefaults: ExporterRecord = {
  host: '',
  user: '',
  password: '',
  destination: '',
  branch: '',
  export: true,
  create: false,
  dist: false,
  pack: false,
  repo: 'oriel',
  repoes: [],
  path: '$ORPATH/..',
  first: true,
  ftp: true,
};

export const kExporterSelectedDefault: string[] = ['oriel'];

export const kThemeDefaults: ThemeRecord = {
  host: '',
  user: '',
  password: '',
  rimwell: '/Rimwell',
  ifs: '/Rimwell/System/shared/theme',
  theme: '',
  packages: [],
  export: false,
  zip: false,
  clean: false,
  build: false,
  update: false,
};

export const kCreatorDefaults: CreatorRecord = {
  name: '',
  path: '$ORPATH/../themes',
  extends: [],
  selected: [],
  projects_selected: [],
  projects: [],
  create: true,
  generate: false,
};

export const kBuilderDefaults: BuilderRecord = {
  host: '',
  user: '',
  password: '',
  ifs: '/prj/sablon',
  build: 'all',
  deploy: 'KELQA',
  bin: 'KELDEV',
  build_sablon: false,
  build_oriel: false,
  release: false,
  target: '*CURRENT',
};

export const kBuilderOptionsDefault: SelectOption[] = [{ value: 'all', label: 'All' }];

export const kPackageDefaults: PackageRecord = {
  host: '',
  user: '',
  password: '',
  ifs: '/prj/sablon',
  build: 'all',
  deploy: 'KELQA',
  bin: 'KELDEV',
  build_sablon: false,
  build_oriel: false,
  package: 'i',
};

export const kTrimletDefaults: TrimletRecord = {
  system: 'i',
  i_list: '',
  p_list: '',
  p_boot: '',
};

export const kServerDefaults: ServerRecord = {
  server: '',
  servers: [],
  configs: [],
  config: '',
  port: 0,
  https: false,
  cache: false,
  path: '$ORPATH/../',
};
