import { type ReactNode, useState } from 'react';
import { kMenu } from './menu';
import { Sidebar } from './Sidebar';

export interface LayoutProps {
  active: string;
  working: boolean;
  children: ReactNode;
}

export function Layout({ active, working, children }: LayoutProps) {
  const [collapsed, setCollapsed] = useState(true);
  // Every path without a view of its own shows the Exporter.
  const heading = (kMenu.find((item) => item.id === active) ?? kMenu[0]).text;
  return (
    <div className={collapsed ? 'main sidebar-collapsed' : 'main'}>
      <Sidebar
        active={active}
        working={working}
        collapsed={collapsed}
        onToggle={() => setCollapsed((value) => !value)}
      />
      <main className="flex flex-col overflow-hidden">
        {/* Named, not filled: a copy of the page's text holds no heading. */}
        <h1 className="visually-hidden" aria-label={heading} />
        {children}
      </main>
    </div>
  );
}
