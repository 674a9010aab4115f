import { ChevronLeft } from 'lucide-react';
import { type FocusEvent, type KeyboardEvent, useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { itemForKey, itemTooltip, kMenu } from './menu';

export interface SidebarProps {
  active: string;
  working: boolean;
  collapsed: boolean;
  onToggle: () => void;
}

export function Sidebar({ active, working, collapsed, onToggle }: SidebarProps) {
  const navigate = useNavigate();
  const [fullyExpanded, setFullyExpanded] = useState(false);
  const navRef = useRef<HTMLElement>(null);
  const headerRef = useRef<HTMLDivElement>(null);
  const itemRefs = useRef<(HTMLDivElement | null)[]>([]);

  useEffect(() => {
    if (collapsed) setFullyExpanded(false);
  }, [collapsed]);
  // Dropped in the same render that collapses, so the chevron never shows on a narrowing sidebar.
  const expanded = fullyExpanded && !collapsed;

  // Alt with an item's letter navigates from anywhere, even during a run.
  useEffect(() => {
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      if (!event.altKey) return;
      const item = itemForKey(event.key);
      if (item) navigate(item.link);
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [navigate]);

  const open = (link: string) => {
    if (!working) navigate(link);
  };

  const onArrow = (event: KeyboardEvent<HTMLElement>) => {
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
    event.preventDefault();
    const ring = [headerRef.current, ...itemRefs.current];
    const at = ring.indexOf(document.activeElement as HTMLDivElement);
    const step = event.key === 'ArrowDown' ? 1 : -1;
    const next =
      at < 0 ? (step > 0 ? 0 : ring.length - 1) : (at + step + ring.length) % ring.length;
    ring[next]?.focus();
  };

  // Focus coming into the menu from the view's fields goes on to the selected item.
  const onMenuFocus = (event: FocusEvent<HTMLUListElement>) => {
    const from = event.relatedTarget as Element | null;
    if (!from || !from.closest('main') || from.closest('.toolbar')) return;
    const selected = itemRefs.current[kMenu.findIndex((item) => item.id === active)];
    if (selected) setTimeout(() => selected.focus(), 0);
  };

  return (
    <nav
      ref={navRef}
      className={expanded ? 'sidebar fully-expanded' : 'sidebar'}
      onKeyDown={onArrow}
      onTransitionEnd={(event) => {
        if (event.target === navRef.current && event.propertyName === 'width' && !collapsed) {
          setFullyExpanded(true);
        }
      }}
    >
      <div
        ref={headerRef}
        className="sidebar-header"
        tabIndex={0}
        role="button"
        aria-label={collapsed ? 'Expand' : 'Collapse'}
        title={collapsed ? 'Expand' : 'Collapse'}
        onClick={onToggle}
        onKeyDown={(event) => {
          if (event.key === 'Enter' || event.key === ' ') {
            event.preventDefault();
            onToggle();
          }
        }}
      >
        <div className="icon-box">
          <img src="/assets/logo.png" alt="" width={32} height={32} />
        </div>
        <span className="logo">Korrin</span>
        <span className="header-toggle">
          <ChevronLeft size={16} />
        </span>
      </div>
      <ul className="menu" onFocus={onMenuFocus}>
        {kMenu.map((item, index) => {
          const Icon = item.icon;
          const classes = ['menu-item'];
          if (item.id === active) classes.push('selected');
          if (working) classes.push('disabled');
          return (
            <li key={item.id}>
              <div
                ref={(element) => {
                  itemRefs.current[index] = element;
                }}
                className={classes.join(' ')}
                tabIndex={0}
                role="link"
                aria-current={item.id === active ? 'page' : undefined}
                aria-disabled={working || undefined}
                title={collapsed ? itemTooltip(item) : undefined}
                onClick={() => open(item.link)}
                onKeyDown={(event) => {
                  if (event.key === 'Enter') open(item.link);
                }}
              >
                <span className="menu-icon">
                  <Icon size={20} />
                </span>
                <span className="menu-text">{item.text}</span>
              </div>
            </li>
          );
        })}
      </ul>
    </nav>
  );
}
