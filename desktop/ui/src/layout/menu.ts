import {
  CirclePlus,
  Hammer,
  type LucideIcon,
  Package,
  Palette,
  Server,
  Settings,
  Share2,
} from 'lucide-react';

export interface MenuItem {
  text: string;
  id: string;
  link: string;
  icon: LucideIcon;
  key: string;
}

export const kMenu: readonly MenuItem[] = [
  { text: 'Exporter', id: 'exporter', link: '/exporter', icon: Share2, key: 'e' },
  { text: 'Theme', id: 'theme', link: '/theme', icon: Palette, key: 't' },
  { text: 'Creator', id: 'creator', link: '/creator', icon: CirclePlus, key: 'c' },
  { text: 'Builder', id: 'builder', link: '/builder', icon: Hammer, key: 'b' },
  { text: 'Package', id: 'package', link: '/package', icon: Package, key: 'p' },
  { text: 'Trimlet', id: 'trimlet', link: '/trimlet', icon: Settings, key: 's' },
  { text: 'Server', id: 'server', link: '/server', icon: Server, key: 'g' },
];

// The active item's id: the first segment of the path, or "exporter" when it is empty.
export function activeItem(pathname: string): string {
  const segment = pathname.split('/')[1] ?? '';
  return segment === '' ? 'exporter' : segment;
}

// The item an Alt key leads to, if any.
export function itemForKey(key: string): MenuItem | undefined {
  const lower = key.toLowerCase();
  return kMenu.find((item) => item.key === lower);
}

export function itemTooltip(item: MenuItem): string {
  return `${item.text} (Alt+${item.key.toUpperCase()})`;
}
