// The browser build played in headless Chromium with a phone's screen, by touch alone.
//
//   node tests/web/play.mjs [CASE...]     phone, win, store, messages (all without)
//
// Needs build/web/ (scripts/web); scripts/test runs it.
import { mkdirSync } from 'node:fs';
import path from 'node:path';

import { colours, decodePng, expect, Game, noErrors, PHONE, root, runCases, sleep } from './game.mjs';

const shots = path.join(root, 'build', 'web-shots');

// Not a blank or one-colour canvas: the house, its furniture and the HUD over it.
async function showsTheHouse(game, what) {
  // Kept in build/web-shots/ to look at when a case fails.
  mkdirSync(shots, { recursive: true });
  await game.closeAd();
  const img = decodePng(await game.screenshot(path.join(shots, what.replace(/[^a-z0-9]+/gi, '-') + '.png')));
  const n = colours(img);
  expect(n >= 48, what + ': the picture has only ' + n + ' colours');
  const pause = await game.rect('#pauseButton');
  expect(pause.active, what + ': the HUD is not on screen (no pause button)');
  const inButton = colours(img, pause);
  expect(inButton >= 2, what + ': nothing is drawn where the pause button is');
  return img;
}

const cases = {
  // Splash, menus and level 1 by taps; the opening played with the stick and the look field at
  // once; the progress found again after a reload; the same game offline; a portrait hint.
  async phone(browser, url) {
    const game = await Game.open(browser, url);
    await game.started();
    await game.until('scene.name', (v) => v === 'MainMenu', { what: '(the splash goes on to the menu)' });
    await game.tap('#playButton');
    await game.until('scene.name', (v) => v === 'CharacterSelection');
    // The first tap let the sound start (SDL_mixer on WebAudio).
    const sound = await game.page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running',
                                                  { timeout: 10000 }).catch(() => null);
    expect(sound, 'no sound after the first tap: ' + await game.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'no audio context'));
    await game.tap('#girlButton');
    await game.until('prefs.int:CurrentCharacter', (v) => v === 1);
    await game.tap('#nextButton');
    await game.until('#firstMode.activeInHierarchy', (v) => v === true);
    await game.tap('#firstMode');
    await game.until('scene.name', (v) => v === 'LevelSelection');
    await game.tap('#level1');
    await game.until('scene.name', (v) => v === 'GamePlay', { timeout: 90000 });
    // The opening's cutscene, then the girl is the player's.
    await game.until('#dialogueText/RichText.text', (v) => typeof v === 'string' && v.includes('She runs every evening'),
                     { timeout: 120000, what: '(the opening ends)' });
    await game.until('#girl/UserControl.enabled', (v) => v === true);
    await game.until('#touchStick.activeInHierarchy', (v) => v === true);
    await game.closeAd();
    await showsTheHouse(game, 'the first picture of play');

    // Two fingers at once: the left one pushes the stick forward, the right one drags the view.
    const before = await game.probe('#girl.position');
    const turnedBefore = await game.probe('#girl.rotation');
    const { width, height } = PHONE;
    const stick = await game.down(width * 0.2, height * 0.65);
    const look = await game.down(width * 0.75, height * 0.5);
    for (let i = 1; i <= 30; i++) {
      await game.move(stick, width * 0.2, height * 0.65 - 70);
      await game.move(look, width * 0.75 + i * 4, height * 0.5);
      await sleep(50);
    }
    await game.up(look);
    await game.up(stick);
    const after = await game.probe('#girl.position');
    const turnedAfter = await game.probe('#girl.rotation');
    const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
    const turned = Math.abs(((turnedAfter[1] - turnedBefore[1]) % 360 + 540) % 360 - 180);
    expect(moved > 0.5, 'the stick moved the girl only ' + moved.toFixed(2) + ' m');
    expect(turned > 5, 'the look field turned her only ' + turned.toFixed(1) + ' degrees');
    await showsTheHouse(game, 'after walking and turning');
    noErrors(game);

    // What she chose is in the browser's storage: a reload finds it.
    await game.reload();
    await game.started();
    expect(await game.probe('prefs.int:CurrentCharacter') === 1, 'the reload lost the character choice');
    expect(await game.probe('prefs.int:CurrentLevel') === 0, 'the reload lost the level');
    expect(await game.page.evaluate(() => Module.FS.readdir('/data').includes('prefs.json')), 'no store file after the reload');

    // Opened once, it plays offline.
    await game.page.evaluate(() => navigator.serviceWorker.ready);
    await game.page.setOfflineMode(true);
    await game.reload();
    await game.started();
    await game.until('scene.name', (v) => v === 'MainMenu', { what: '(offline)' });
    await game.page.setOfflineMode(false);

    // Held upright the page asks to turn the phone, and the game goes on drawing.
    await game.page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: false });
    await sleep(500);
    expect(await game.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none'),
           'no "turn your phone" hint in portrait');
    const frames = await game.page.evaluate(() => Module.phFrameMs.length);
    await sleep(500);
    expect(await game.page.evaluate(() => Module.phFrameMs.length) > frames, 'no frames in portrait');
    const canvas = await game.page.evaluate(() => [canvas.width, canvas.height]);
    expect(canvas[1] > canvas[0], 'the canvas did not follow the rotation: ' + canvas.join(' x '));
    noErrors(game);
    await game.close();
  },

  // Level 1 won by touches along the way of tests/scenarios/levels/level01_win.json: in by the
  // east door and the gym door, oil the treadmill, hide by the plant; level 2 unlocked, "next"
  // starts it, and a reload still has it unlocked.
  async win(browser, url) {
    const game = await Game.open(browser, url + '?level=1&seed=1');
    await game.started();
    await game.until('#dialogueText/RichText.text', (v) => typeof v === 'string' && v.includes('She runs every evening'), { timeout: 90000 });
    await game.until('#boy/UserControl.enabled', (v) => v === true, { timeout: 60000 });
    await game.closeAd();
    await game.untilGameTime(16);
    await game.walk('#boy', '#l1EastDoorButton', 1.2);
    await game.until('#doorOpenButton.active', (v) => v === true, { timeout: 5000 });
    await game.tap('#doorOpenButton');
    await game.until('#hallEastDoor/Animator.param:Open', (v) => v === true, { timeout: 5000 });
    await game.untilGameTime(17);
    await game.walk('#boy', '#l1GymDoorButton', 0.4);
    await game.until('#doorButton.active', (v) => v === true, { timeout: 5000 });
    await game.tap('#doorButton');
    await game.until('#gymDoor/Animator.param:DoorInside', (v) => v === true, { timeout: 5000 });
    await game.untilGameTime(18);
    await game.walk('#boy', '#l1OilSpot', 0.3);
    await game.until('#actionButton.active', (v) => v === true, { timeout: 5000 });
    expect(await game.probe('#helpLabel/RichText.text') === 'Tap USE to oil the belt', 'no help line at the oil spot');
    await game.untilGameTime(22);
    await game.tap('#actionButton');
    await game.until('#gm/GameManager.TaskDone', (v) => v === true, { timeout: 20000 });
    await game.untilGameTime(27);
    await game.walk('#boy', '/House/Gym/Plant', 0.9);
    await game.until('#completePanel.active', (v) => v === true, { timeout: 120000, what: '(she slips off the oiled belt)' });
    expect(await game.probe('#failPanel.active') === false, 'the level was lost');
    expect(await game.probe('prefs.int:UnlockedLevel') === 1, 'level 2 was not unlocked');
    await game.tap('#nextButton');
    await game.until('prefs.int:CurrentLevel', (v) => v === 1);
    await game.until('#l2Activity.active', (v) => v === true, { timeout: 60000 });
    noErrors(game);
    await game.reload();
    await game.started();
    expect(await game.probe('prefs.int:UnlockedLevel') === 1, 'the reload lost level 2');
    noErrors(game);
    await game.close();
  },

  // A damaged store is kept aside, the game starts from defaults and the console says so.
  async store(browser, url) {
    const game = await Game.open(browser, url + '?scene=MainMenu&nocache');
    await game.started();
    await game.page.evaluate(() => new Promise((done) => {
      Module.FS.writeFile('/data/prefs.json', '{"version": 1, "values": {"CurrentLevel": ');
      Module.FS.syncfs(false, done);
    }));
    await game.reload();
    await game.started();
    // A key the store does not hold reads as nothing here (the game reads its default).
    expect(await game.probe('prefs.int:CurrentLevel') === null, 'not started from defaults');
    expect(game.errors.some((e) => /prefs\.json is corrupt .*kept it as .*started from defaults/.test(e)),
           'the console does not say the store was damaged:\n  ' + game.console.join('\n  '));
    const files = await game.page.evaluate(() => Module.FS.readdir('/data'));
    expect(files.some((f) => f.startsWith('prefs.json.corrupt-')), 'the damaged store was not kept: ' + files.join(', '));
    noErrors(game, [/prefs\.json is corrupt/]);
    await game.close();
  },

  // What a player reads instead of a blank canvas.
  async messages(browser, url) {
    const tries = [
      ['no WebGL 2', (page) => page.evaluateOnNewDocument(() => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) { return kind === 'webgl2' ? null : get.call(this, kind, ...rest); };
      }), /cannot show the game: it has no WebGL 2/],
      ['a failed download', async (page) => {
        await page.setRequestInterception(true);
        page.on('request', (r) => (r.url().includes('prankhouse.data') ? r.abort() : r.continue()));
      }, /could not be downloaded/],
      // What a phone's browser says when it cannot find the memory for the game.
      ['no memory', (page) => page.evaluateOnNewDocument(() => {
        const refuse = () => Promise.reject(new RangeError('WebAssembly.instantiate(): Out of memory: Cannot allocate Wasm memory for new instance'));
        WebAssembly.instantiate = refuse;
        WebAssembly.instantiateStreaming = refuse;
      }), /ran out of memory/],
    ];
    tries.push(['a level that does not exist', () => {}, /could not start: prankhouse play: --level takes a level number from 1 to 10/, '&level=11']);
    for (const [what, prepare, expected, query = ''] of tries) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
      await prepare(page);
      await page.goto(url + '?nocache' + query);
      try {
        await page.waitForFunction(() => document.getElementById('canvas').style.visibility === 'hidden', { timeout: 30000 });
      } catch (e) {
        throw new Error(what + ': the page shows no message');
      }
      const text = await page.evaluate(() => document.getElementById('message').textContent);
      expect(expected.test(text), what + ': the page says "' + text + '"');
      await context.close();
    }
  },
};

runCases(cases);
