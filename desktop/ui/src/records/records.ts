// The records that App keeps for the seven views, and what the back end answers with.

export interface Package {
  name: string;
}

export interface ServerPackage {
  name: string;
  port: number;
  https: boolean;
}

export interface TrimletLists {
  i_list: string;
  p_list: string;
  p_boot: string;
}

export interface StatusPayload {
  update: boolean;
  error: boolean;
  message: string;
  // The run the event belongs to: the number the view gave its command; absent when the
  // caller gave none.
  run?: number;
  // With `update`: complete lines above the current one that the message replaces too.
  up?: number;
  // With `update`: the current line is cut; this many of its characters are not shown.
  hidden?: number;
}

export interface ExporterRecord {
  host: string;
  user: string;
  password: string;
  destination: string;
  branch: string;
  export: boolean;
  create: boolean;
  dist: boolean;
  pack: boolean;
  repo: string;
  repoes: Package[];
  path: string;
  first: boolean;
  ftp: boolean;
}

export interface ThemeRecord {
  host: string;
  user: string;
  password: string;
  rimwell: string;
  ifs: string;
  theme: string;
  packages: string[];
  export: boolean;
  zip: boolean;
  clean: boolean;
  build: boolean;
  update: boolean;
}

export interface CreatorRecord {
  name: string;
  path: string;
  extends: Package[];
  selected: string[];
  projects_selected: string[];
  projects: string[];
  create: boolean;
  generate: boolean;
}

export interface BuilderRecord {
  host: string;
  user: string;
  password: string;
  ifs: string;
  build: string;
  deploy: string;
  bin: string;
  build_sablon: boolean;
  build_oriel: boolean;
  release: boolean;
  target: string;
}

export interface PackageRecord {
  host: string;
  user: string;
  password: string;
  ifs: string;
  build: string;
  deploy: string;
  bin: string;
  build_sablon: boolean;
  build_oriel: boolean;
  package: string;
}

export type TrimletSystem = 'i' | 'p';

export interface TrimletRecord extends TrimletLists {
  system: TrimletSystem;
}

export interface ServerRecord {
  server: string;
  servers: Package[];
  configs: ServerPackage[];
  config: string;
  port: number;
  https: boolean;
  cache: boolean;
  path: string;
}

export interface SelectOption {
  value: string;
  label: string;
}
