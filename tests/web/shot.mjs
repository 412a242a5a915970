// The phone picture of the gallery (docs/screenshots/phone-level-1.png): level 1 in headless
// Chromium on a phone's screen, just after the opening, the boy by the east door looking down the garden.
//
//   node tests/web/shot.mjs [FILE.png]      (scripts/screenshots runs it)
import path from 'node:path';

import { Game, launch, PHONE, root, serve, sleep } from './game.mjs';

const file = process.argv[2] || path.join(root, 'docs', 'screenshots', 'phone-level-1.png');
const server = await serve();
const browser = await launch();
try {
  const game = await Game.open(browser, server.url + '?level=1&seed=1&nocache', { viewport: { ...PHONE, deviceScaleFactor: 2 } });
  await game.started();
  await game.until('#dialogueText/RichText.text', (v) => typeof v === 'string' && v.includes('She runs every evening'), { timeout: 90000 });
  await game.closeAd();
  // A turn of the look field toward the garden and the shed.
  const look = await game.down(PHONE.width * 0.75, PHONE.height * 0.5);
  for (let i = 1; i <= 20; i++) {
    await game.move(look, PHONE.width * 0.75 + i * 9, PHONE.height * 0.5 + i * 1.5);
    await sleep(40);
  }
  await game.up(look);
  await sleep(300);
  await game.screenshot(file);
  console.log(file);
} finally {
  await browser.close();
  server.stop();
}
