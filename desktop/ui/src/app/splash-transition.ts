import { ownWindow, windowByLabel } from '../shell/korrin';

export const kSplashDelayMs = 2000;

// Closes the splash window and shows the main window in its place. A failing step still leaves
// the main window shown, though unfocused.
export async function replaceSplash(): Promise<void> {
  const own = ownWindow();
  try {
    const splash = windowByLabel('splashscreen');
    if (splash) await splash.close();
    await own.show();
    await own.setFocus();
  } catch (error) {
    console.error('Splash transition failed', error);
    void own.show().catch(() => {});
  }
}
