import { type ChangeEvent, useCallback, useEffect, useState } from 'react';
import { Route, Routes, useLocation } from 'react-router-dom';
import { newestOnly } from '../frame/newest-answer';
import { activeItem } from '../layout/menu';
import { Layout } from '../layout/Layout';
import {
  kBuilderDefaults,
  kBuilderOptionsDefault,
  kCreatorDefaults,
  kExporterDefaults,
  kExporterSelectedDefault,
  kPackageDefaults,
  kServerDefaults,
  kThemeDefaults,
  kTrimletDefaults,
} from '../records/defaults';
import type { Package, ServerPackage, TrimletSystem } from '../records/records';
import { invoke } from '../shell/korrin';
import { BuilderView } from '../views/builder/BuilderView';
import { CreatorView } from '../views/creator/CreatorView';
import { sortNames } from '../views/creator/creator-rules';
import { ExporterView } from '../views/exporter/ExporterView';
import { PackageView } from '../views/package/PackageView';
import { ServerView } from '../views/server/ServerView';
import { ThemeView } from '../views/theme/ThemeView';
import { TrimletView } from '../views/trimlet/TrimletView';
import { useListFiles } from '../views/trimlet/use-list-files';
import { fieldsFrom, namesOf, textOf } from './restore-fields';
import { kSplashDelayMs, replaceSplash } from './splash-transition';
import { useRuns } from './use-runs';

type InputEvent = ChangeEvent<HTMLInputElement>;
type FieldEvent = ChangeEvent<HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement>;

const ignore = () => {};

// The project names and the extend packages the creator offers.
async function getProjectConfig(): Promise<{ projects: string[]; packages: Package[] }> {
  const projects = await invoke<string[]>('get_themes');
  const packages = await invoke<Package[]>('get_packages', { theme: 'wendmoor' });
  return { projects, packages };
}

// Owns every view's record, so that what is typed survives navigation, and every view's run, so
// that leaving a view or loading the page again loses none; busy (`working`) while any goes on.
export default function App() {
  const location = useLocation();
  // The fields whose lists the back end answers take each key at once; a list follows only the
  // answer to the newest text.
  const [repoesAnswer] = useState(newestOnly);
  const [packagesAnswer] = useState(newestOnly);
  const [serversAnswer] = useState(newestOnly);

  const [exporter, setExporter] = useState(kExporterDefaults);
  const [exporterSelected, setExporterSelected] = useState(kExporterSelectedDefault);
  const [theme, setTheme] = useState(kThemeDefaults);
  const [themePackages, setThemePackages] = useState<Package[]>([]);
  const [themeSelected, setThemeSelected] = useState<string[]>([]);
  const [creator, setCreator] = useState(kCreatorDefaults);
  const [builder, setBuilder] = useState(kBuilderDefaults);
  const [builderOptions] = useState(kBuilderOptionsDefault);
  const [pkg, setPackage] = useState(kPackageDefaults);
  const [trimlet, setTrimlet] = useState(kTrimletDefaults);
  const [server, setServer] = useState(kServerDefaults);

  const listFiles = useListFiles(trimlet, setTrimlet);

  // A run listed by the back end when the page loads shows the fields it was started with. The
  // minifier's lists are those on disk, loaded at start.
  const { working, runsOf } = useRuns((view, args) => {
    if (view === 'exporter') {
      setExporter((r) => fieldsFrom(r, args, ['repoes', 'first']));
      const repo = textOf(args, 'repo');
      if (repo !== undefined) setExporterSelected([repo]);
    } else if (view === 'theme') {
      setTheme((r) => fieldsFrom(r, args, ['packages']));
      const packages = textOf(args, 'packages');
      if (packages !== undefined) setThemeSelected(packages.split(' ').filter((n) => n !== ''));
    } else if (view === 'creator') {
      setCreator((r) => {
        const next = fieldsFrom(r, args, ['extends', 'selected', 'projects_selected', 'projects']);
        const project = textOf(args, 'project');
        return {
          ...next,
          generate: !next.create,
          projects_selected: project ? [project] : [],
          selected: namesOf(args, 'extends') ?? [],
        };
      });
    } else if (view === 'builder') {
      setBuilder((r) => fieldsFrom(r, args));
    } else if (view === 'package') {
      setPackage((r) => {
        const next = fieldsFrom(r, args, ['build_sablon', 'build_oriel']);
        const system = fieldsFrom({ build_sablon: false, build_oriel: false }, args);
        return {
          ...next,
          package: system.build_sablon ? 'i' : system.build_oriel ? 'p' : r.package,
        };
      });
    } else if (view === 'trimlet') {
      const system = textOf(args, 'system');
      if (system === 'i' || system === 'p') setTrimlet((r) => ({ ...r, system }));
    } else if (view === 'server') {
      setServer((r) => fieldsFrom(r, args, ['servers', 'configs']));
    }
  });

  useEffect(() => {
    const timer = setTimeout(() => void replaceSplash(), kSplashDelayMs);
    return () => clearTimeout(timer);
  }, []);

  // Exporter.
  const exporterFirst = useCallback(() => {
    repoesAnswer(exporter.path, invoke<Package[]>('get_repoes', { path: exporter.path })).then(
      (repoes) => setExporter((record) => ({ ...record, repoes, first: false })),
      ignore,
    );
  }, [exporter.path, repoesAnswer]);

  const exporterHandlers = {
    onInputChange: (e: InputEvent) =>
      setExporter((r) => ({ ...r, [e.target.name]: e.target.value })),
    onCheckChange: (e: InputEvent) =>
      setExporter((r) => ({ ...r, [e.target.name]: e.target.checked })),
    onFtpChange: (e: InputEvent) => {
      const ftp = parseInt(e.target.value, 10) !== 0;
      setExporter((r) => ({ ...r, ftp }));
    },
    onPathChange: (e: InputEvent) => {
      const path = e.target.value;
      setExporter((r) => ({ ...r, path }));
      setExporterSelected([]);
      repoesAnswer(path, invoke<Package[]>('get_repoes', { path })).then((repoes) => {
        setExporter((r) => ({ ...r, repoes, first: false }));
        setExporterSelected([]);
      }, ignore);
    },
    onRepoChange: (e: InputEvent) => {
      const repo = e.target.name;
      setExporter((r) => ({ ...r, repo }));
      setExporterSelected([repo]);
    },
    onFirst: exporterFirst,
  };

  // Theme.
  const themeHandlers = {
    onInputChange: (e: InputEvent) => setTheme((r) => ({ ...r, [e.target.name]: e.target.value })),
    onCheckChange: (e: InputEvent) =>
      setTheme((r) => ({ ...r, [e.target.name]: e.target.checked })),
    onThemeChange: (e: InputEvent) => {
      const text = e.target.value;
      setTheme((r) => ({ ...r, theme: text }));
      setThemeSelected([]);
      packagesAnswer(text, invoke<Package[]>('get_packages', { theme: text })).then((packages) => {
        setThemePackages(packages);
        setThemeSelected([]);
      }, ignore);
    },
    onPackageChange: (e: InputEvent) => {
      const { name, checked } = e.target;
      setThemeSelected((names) => (checked ? [...names, name] : names.filter((n) => n !== name)));
    },
  };

  // Creator.
  const loadProjectConfig = useCallback(() => {
    getProjectConfig().then(
      ({ projects, packages }) => setCreator((r) => ({ ...r, projects, extends: packages })),
      ignore,
    );
  }, []);

  const creatorHandlers = {
    onInputChange: (e: InputEvent) =>
      setCreator((r) => ({ ...r, [e.target.name]: e.target.value })),
    onOptionChange: (e: InputEvent) => {
      const { name, checked } = e.target;
      getProjectConfig().then(({ projects, packages }) => {
        setCreator((r) => {
          const next = { ...r, projects, extends: packages };
          if (checked) next[name as 'create' | 'generate'] = true;
          if (name === 'create') next.generate = false;
          if (name === 'generate') next.create = false;
          return next;
        });
      }, ignore);
    },
    onProjectChange: (e: InputEvent) => {
      const project = e.target.name;
      setCreator((r) => ({ ...r, projects_selected: [project], selected: [] }));
    },
    onExtendChange: (e: InputEvent) => {
      const { name, checked } = e.target;
      setCreator((r) => ({
        ...r,
        selected: sortNames(checked ? [...r.selected, name] : r.selected.filter((n) => n !== name)),
      }));
    },
    loadProjectConfig,
  };

  // Builder and Package.
  const onBuilderInput = (e: FieldEvent) => {
    const target = e.target;
    const value =
      target instanceof HTMLInputElement && target.type === 'checkbox'
        ? target.checked
        : target.value;
    setBuilder((r) => ({ ...r, [target.name]: value }));
  };
  const onPackageInput = (e: InputEvent) =>
    setPackage((r) => ({ ...r, [e.target.name]: e.target.value }));

  // Trimlet.
  const onTrimletInput = (e: FieldEvent) => {
    const { name, value } = e.target;
    setTrimlet((r) => {
      if (name === 'system') return { ...r, system: value as TrimletSystem };
      if (name === 'boot') return { ...r, p_boot: value };
      return r.system === 'i' ? { ...r, i_list: value } : { ...r, p_list: value };
    });
  };
  // Server.
  const serverHandlers = {
    onInputChange: (e: InputEvent) => {
      const path = e.target.value;
      setServer((r) => ({ ...r, path }));
      serversAnswer(path, invoke<Package[]>('get_server_list', { path })).then(
        (servers) => setServer((r) => ({ ...r, servers })),
        ignore,
      );
    },
    onServerChange: (e: InputEvent) => {
      const name = e.target.name;
      const keepConfig = name === server.server;
      invoke<ServerPackage[]>('get_server_configs', { path: server.path, server: name }).then(
        (configs) =>
          setServer((r) => ({ ...r, server: name, config: keepConfig ? r.config : '', configs })),
        ignore,
      );
    },
    onConfigChange: (e: InputEvent) => {
      const tick = e.target;
      const port = parseInt(tick.getAttribute('port') ?? '', 10);
      const https = parseInt(tick.getAttribute('mode') ?? '', 10) === 1;
      setServer((r) => ({ ...r, config: tick.name, port, https }));
    },
    onServerCacheChange: (e: InputEvent) => {
      const cache = parseInt(e.target.value, 10) !== 0;
      setServer((r) => ({ ...r, cache }));
    },
  };

  const exporterView = (
    <ExporterView
      state={exporter}
      selected={exporterSelected}
      runs={runsOf('exporter')}
      {...exporterHandlers}
    />
  );
  return (
    <Layout active={activeItem(location.pathname)} working={working}>
      <Routes>
        <Route path="/exporter" element={exporterView} />
        <Route
          path="/theme"
          element={
            <ThemeView
              state={theme}
              packages={themePackages}
              selected={themeSelected}
              runs={runsOf('theme')}
              {...themeHandlers}
            />
          }
        />
        <Route
          path="/creator"
          element={<CreatorView state={creator} runs={runsOf('creator')} {...creatorHandlers} />}
        />
        <Route
          path="/builder"
          element={
            <BuilderView
              state={builder}
              options={builderOptions}
              runs={runsOf('builder')}
              onInputChange={onBuilderInput}
            />
          }
        />
        <Route
          path="/package"
          element={
            <PackageView state={pkg} runs={runsOf('package')} onInputChange={onPackageInput} />
          }
        />
        <Route
          path="/trimlet"
          element={
            <TrimletView
              state={trimlet}
              runs={runsOf('trimlet')}
              onInputChange={onTrimletInput}
              listFiles={listFiles}
            />
          }
        />
        <Route
          path="/server"
          element={<ServerView state={server} runs={runsOf('server')} {...serverHandlers} />}
        />
        <Route path="*" element={exporterView} />
      </Routes>
    </Layout>
  );
}
