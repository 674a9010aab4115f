import { type ReactNode, useState } from 'react';
import { Sidebar } from './Sidebar';

export interface LayoutProps {
  active: string;
  working: boolean;
  children: ReactNode;
}

export function Layout({ active, working, children }: LayoutProps) {
  const [collapsed, setCollapsed] = useState(true);
  return (
    <div className={collapsed ? 'main sidebar-collapsed' : 'main'}>
      <Sidebar
        active={active}
        working={working}
        collapsed={collapsed}
        onToggle={() => setCollapsed((value) => !value)}
      />
      <main className="flex flex-col overflow-hidden">{children}</main>
    </div>
  );
}
