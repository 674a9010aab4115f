import { useEffect } from 'react';
import { kSplashDelayMs, replaceSplash } from './splash-transition';

export default function App() {
  useEffect(() => {
    const timer = setTimeout(() => void replaceSplash(), kSplashDelayMs);
    return () => clearTimeout(timer);
  }, []);
  return <main className="flex flex-col overflow-hidden">Korrin</main>;
}
