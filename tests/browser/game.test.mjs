// The browser build in Debian's Chromium, as a phone sees it: a touch screen held sideways.
// Run by tests/browser/run, which serves a copy of build/web with rollhop-collector on loopback
// and passes where everything is in the environment. Screenshots and the measured figures go to
// ROLLHOP_TEST_OUT.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { chromium } from 'playwright-core';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run tests/browser/run`);
  return value;
};
const base = env('ROLLHOP_WEB_URL');         // the collector serving the page, ending in /
const webDir = env('ROLLHOP_WEB_DIR');       // the folder it serves (a copy of build/web)
const desktop = env('ROLLHOP_DESKTOP');      // the desktop program, for the same script
const collectorDb = env('ROLLHOP_COLLECTOR_DB');
const out = env('ROLLHOP_TEST_OUT');
const scripts = path.join(path.dirname(new URL(import.meta.url).pathname), 'scripts');

const sideways = { width: 844, height: 390 };
const upright = { width: 390, height: 844 };
const figures = {};

let browser;

before(async () => {
  fs.mkdirSync(out, { recursive: true });
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', '--disable-quic', '--autoplay-policy=user-gesture-required'];
  browser = await chromium.launch({ executablePath: process.env.ROLLHOP_CHROMIUM || findChromium(), headless: true, args });
});

after(async () => {
  await browser?.close();
  fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log('figures:', JSON.stringify(figures));
});

function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error('no chromium on PATH (set ROLLHOP_CHROMIUM)');
}

// A new phone: its own storage, cache and service workers. (Chromium's software GL at three
// pixels a point keeps the browser so busy that it puts off looking for a new service worker.)
async function phone(viewport = sideways, deviceScaleFactor = 3) {
  const context = await browser.newContext({ viewport, deviceScaleFactor, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error' && !/Failed to load resource/.test(m.text())) page.errors.push(m.text()); });
  return { context, page };
}

async function open(page, query = '') {
  await page.goto(base + query);
  await page.waitForFunction(() => window.Module?.rollhop?.firstFrameAt || window.Module?.rollhop?.failure, null,
                             { timeout: 30000 });
  const failure = await page.evaluate(() => Module.rollhop.failure);
  assert.equal(failure, undefined, `the game failed to start: ${failure}`);
  return page.evaluate(() => Module.rollhop.firstFrameAt);
}

const state = (page) => page.evaluate(() => Module.rollhop.state || '');

// `name` may list several states: any of them will do.
async function waitForState(page, name, timeout = 30000) {
  const names = [].concat(name);
  await page.waitForFunction((n) => n.includes(Module.rollhop.state), names, { timeout, polling: 10 })
    .catch(async () => assert.fail(`state ${names.join(' or ')} not reached within ${timeout} ms; the game is in ${await state(page)}`));
}
const menu = ['MainMenuStart', 'MainMenu'];

const storeValue = (page, key) => page.evaluate((k) => JSON.parse(Module.ccall('rollhop_store_get', 'string', ['string'], [k])), key);

async function shot(page, name) {
  const file = path.join(out, name);
  await page.screenshot({ path: file });
  return file;
}

// A script of steps, played by the page on the game's own clock; its screenshot steps are
// pictures of the whole page, each after `atShot(name)`. Returns the states it printed.
async function playScript(page, file, query = '', atShot = async () => {}) {
  const steps = JSON.stringify(JSON.parse(fs.readFileSync(path.join(scripts, file), 'utf8')));
  await open(page, `?steps=8&script=${encodeURIComponent(steps)}${query}`);
  for (;;) {
    const s = await page.waitForFunction(() => (Module.rollhop.script.shot || Module.rollhop.script.done) && Module.rollhop.script,
                                         null, { timeout: 120000, polling: 10 }).then((h) => h.jsonValue());
    if (s.shot) {
      await atShot(s.shot);
      await shot(page, s.shot);
      await page.evaluate(() => { Module.rollhop.script.shot = ''; Module._rollhop_script_resume(); });
      continue;
    }
    assert.equal(s.failure || '', '', `the script stopped: ${s.failure}`);
    return s.output;
  }
}

// Where a button of the first screen sits, as a share of the page (checked on the screenshots).
const at = (page, x, y) => {
  const v = page.viewportSize();
  return [Math.round(v.width * x), Math.round(v.height * y)];
};

// From the menu, a touch anywhere but on a button into level 1, whose tutorial opens.
async function touchIntoLevel1(page) {
  await page.touchscreen.tap(...at(page, 0.5, 0.9));
  await waitForState(page, 'Tutorial');
}

// Events the collector that serves the page has stored, and waiting for more than `than`.
const storedEvents = () => Number(execFileSync('sqlite3', [collectorDb, 'SELECT count(*) FROM events'], { encoding: 'utf8' }).trim() || 0);
async function waitForEventsPast(page, than) {
  // A batch goes out every few seconds.
  const deadline = Date.now() + 40000;
  while (storedEvents() <= than && Date.now() < deadline) await page.waitForTimeout(500);
}

test('a cold visit shows the menu, small and fast, and a touch starts level 1', async () => {
  const { context, page } = await phone();
  const firstFrame = await open(page);
  figures.firstFrameColdMs = Math.round(firstFrame);
  // What the first visit downloaded, compressed as it came over the wire.
  const bytes = await page.evaluate(() => performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))
    .reduce((sum, e) => sum + (e.transferSize || e.encodedBodySize || 0), 0));
  figures.firstVisitBytes = bytes;
  assert.ok(bytes < 2.5e6, `the first visit downloaded ${bytes} bytes`);
  await waitForState(page, menu);
  await page.waitForTimeout(1500);  // the menu's opening animation
  await shot(page, 'menu-844x390.png');
  await touchIntoLevel1(page);
  await page.waitForTimeout(500);
  assert.deepEqual(await page.evaluate(() => Module.rollhopAudioStates()), ['running']);  // the sound is on
  await shot(page, 'tutorial-844x390.png');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('level 1 plays to its exit by its recorded taps, step for step as on the desktop', async () => {
  const { context, page } = await phone();
  const inBrowser = await playScript(page, 'level1.json');
  const onDesktop = execFileSync(desktop, ['play', '--script', path.join(scripts, 'level1.json')],
                                 { cwd: fs.mkdtempSync(path.join(out, 'desktop-')), encoding: 'utf8' });
  assert.match(inBrowser, /ReachExit/);
  assert.equal(inBrowser, onDesktop);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('online, a stuck player is offered a rewarded test ad, drawn by the game, and is rewarded', async () => {
  const { context, page } = await phone();
  // Level 11 with no taps: the hero dies until the offer rises; the game's own page answers its
  // connection probe, so the offer is the ad's and not "No connection".
  const output = await playScript(page, 'rewarded.json', '&online&level=11');
  assert.match(output, /RewardedWatched/);
  await context.close();
});

test('a closed tab and a reload keep the saved level and settings', async () => {
  const { context, page: first } = await phone();
  await playScript(first, 'switches.json', '&store=lasting');
  await first.close();  // at once, as a player closing the tab
  const page = await context.newPage();
  await playScript(page, 'level1.json', '&store=lasting');
  await open(page);  // the game itself, reading what the page kept
  assert.deepEqual(await storeValue(page, 'Level'), { int: 2 });
  assert.deepEqual(await storeValue(page, 'SoundOn'), { int: 0 });
  assert.deepEqual(await storeValue(page, 'MusicOn'), { int: 0 });
  await waitForState(page, menu);
  await page.waitForTimeout(1500);
  await shot(page, 'menu-after-reload.png');
  await context.close();
});

test('the page is installable, and a second visit with no network starts and plays from the offline copy', async () => {
  const { context, page } = await phone();
  await open(page);
  await offlineCopy(page);
  // What Chromium asks of a page it offers to install: a manifest, icons, a service worker.
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  // A test's profile is an incognito one, which installs nothing; that is the browser's own rule.
  assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
  const { url, data } = await cdp.send('Page.getAppManifest');
  assert.ok(url.endsWith('manifest.webmanifest'));
  assert.equal(JSON.parse(data).orientation, 'landscape');
  // The synthesized sounds are kept too (IDBFS keeps /persist in IndexedDB "/persist").
  await until(page, () => new Promise((resolve) => {
    const request = indexedDB.open('/persist');
    request.onsuccess = () => {
      const keys = request.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
      keys.onsuccess = () => resolve(keys.result.filter((k) => k.startsWith('/persist/clips/') && k.endsWith('.clip')).length >= 8);
      keys.onerror = () => resolve(false);
    };
    request.onerror = () => resolve(false);
  }), null, 20000, 'the clip cache in the browser');
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.Module?.rollhop?.firstFrameAt, null, { timeout: 30000 });
  figures.firstFrameOfflineRevisitMs = Math.round(await page.evaluate(() => Module.rollhop.firstFrameAt));
  await waitForState(page, menu);
  await touchIntoLevel1(page);
  await context.setOffline(false);
  // A warm revisit online, from the browser's own cache and the service worker.
  await page.reload();
  await page.waitForFunction(() => window.Module?.rollhop?.firstFrameAt, null, { timeout: 30000 });
  figures.firstFrameRevisitMs = Math.round(await page.evaluate(() => Module.rollhop.firstFrameAt));
  await context.close();
});

// Polls `fn` in the page until it gives something true (waitForFunction takes a promise for
// true at once, so it cannot wait on the page's asynchronous APIs).
async function until(page, fn, arg, timeout, what) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await page.evaluate(fn, arg).catch(() => false);  // a reload may be under way
    if (value) return value;
    if (Date.now() > deadline) {
      const seen = await page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        const served = (await (await fetch('sw.js', { cache: 'no-store' })).text()).match(/var CACHE = '[^']*'/)?.[0];
        return { caches: await caches.keys(), active: r?.active?.scriptURL, installing: !!r?.installing, waiting: !!r?.waiting,
                 served, updateError: window.rollhopUpdateError };
      }).catch((e) => String(e));
      assert.fail(`${what} not within ${timeout} ms: ${JSON.stringify(seen)}`);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The page's offline copy once it is whole: its name, and its files by name.
async function offlineCopy(page, name = null) {
  return until(page, async (wanted) => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    if (wanted && !names.includes(wanted)) {
      // The browser looks for a new worker after a navigation, but when, and how fast it
      // installs one, is its own affair: on two busy cores it took a minute. Ask it to look
      // now and then, and give it two minutes.
      if (!(Date.now() < window.rollhopNextUpdateCheck)) {
        window.rollhopNextUpdateCheck = Date.now() + 2000;
        navigator.serviceWorker.getRegistration().then((r) => r?.update()).catch((e) => { window.rollhopUpdateError = String(e); });
      }
      return false;
    }
    if (names.length !== 1 || (wanted && names[0] !== wanted)) return false;
    const files = (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname.slice(1));
    return files.length >= 11 ? { name: names[0], files } : false;
  }, name, name ? 120000 : 30000, `the offline copy ${name || ''}`);
}

test('a new build replaces the offline copy whole', async () => {
  const { context, page } = await phone(sideways, 1);
  await open(page);
  const oldCache = (await offlineCopy(page)).name;
  // Another build: the same files under a new build name, and a page that says which it is (in
  // its theme colour: the game sets the page's title).
  const theme = (p) => p.evaluate(() => document.querySelector('meta[name=theme-color]').content);
  const sw = path.join(webDir, 'sw.js');
  const original = fs.readFileSync(sw, 'utf8');
  const index = path.join(webDir, 'index.html');
  const originalIndex = fs.readFileSync(index, 'utf8');
  try {
    fs.writeFileSync(sw, original.replace(/var CACHE = '[^']*'/, "var CACHE = 'rollhop-nextbuild'"));
    fs.writeFileSync(index, originalIndex.replace('content="#1b2a3a"', 'content="#1b2a3b"'));
    for (const f of ['sw.js', 'index.html']) for (const z of ['.gz', '.br']) fs.rmSync(path.join(webDir, f + z), { force: true });
    await page.reload();  // a visit looks for a new service worker
    const next = await offlineCopy(page, 'rollhop-nextbuild');
    assert.ok(next.files.includes('rollhop.wasm'), JSON.stringify(next));
    const cached = await page.evaluate(async () => {
      const hit = await (await caches.open('rollhop-nextbuild')).match('index.html');
      return hit ? hit.text() : `not cached; the cache holds ${(await (await caches.open('rollhop-nextbuild')).keys()).map((r) => r.url)}`;
    });
    assert.match(cached, /#1b2a3b/);
    assert.notEqual(oldCache, 'rollhop-nextbuild');
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.Module?.rollhop?.firstFrameAt, null, { timeout: 30000 });
    assert.equal(await theme(page), '#1b2a3b');
  } finally {
    fs.writeFileSync(sw, original);
    fs.writeFileSync(index, originalIndex);
  }
  await context.close();
});

test('analytics from the browser land in the collector that serves it', async () => {
  const before = storedEvents();
  const { context, page } = await phone();
  await open(page);
  await waitForState(page, menu);
  await touchIntoLevel1(page);
  await waitForEventsPast(page, before);
  const names = execFileSync('sqlite3', [collectorDb, 'SELECT DISTINCT name FROM events'], { encoding: 'utf8' });
  assert.ok(storedEvents() > before, 'no event reached the collector');
  assert.match(names, /start_game|load_level/);
  await context.close();
});

test('a page served from another origin sends its analytics to the collector it names (CORS)', async () => {
  const before = storedEvents();
  const { context, page } = await phone();
  const refused = [];
  page.on('console', (m) => { if (/CORS|Access-Control/.test(m.text())) refused.push(m.text()); });
  await page.goto(env('ROLLHOP_ELSEWHERE_URL'));
  await page.waitForFunction(() => window.Module?.rollhop?.firstFrameAt, null, { timeout: 30000 });
  await waitForState(page, menu);
  await touchIntoLevel1(page);
  await waitForEventsPast(page, before);
  assert.deepEqual(refused, []);
  assert.ok(storedEvents() > before, 'no event crossed to the other origin\'s collector');
  await context.close();
});

test("the interface keeps clear of the screen's notch and rounded corners", async () => {
  const { context, page } = await phone();
  // A phone with a notch on the left and a home bar: what env(safe-area-inset-*) would say.
  await page.addInitScript(() => document.addEventListener('DOMContentLoaded', () => {
    const style = document.createElement('style');
    style.textContent = '#insets { padding: 0 47px 21px 47px !important; }';
    document.head.appendChild(style);
  }));
  await open(page);
  await waitForState(page, menu);
  await page.waitForTimeout(1500);
  assert.deepEqual(await page.evaluate(() => Module.rollhopInsets), [47 * 3, 0, 47 * 3, 21 * 3]);
  await shot(page, 'menu-safe-area-844x390.png');
  await context.close();
});

test("the browser's web transport ends every exchange as the desktop's does", async () => {
  const { context, page } = await phone(sideways, 1);
  await page.goto(base + '?webcheck');
  const results = await page.waitForFunction(() => window.Module?.rollhop?.checks, null, { timeout: 60000 })
    .then((h) => h.jsonValue());
  for (const r of results) assert.ok(r.ok, JSON.stringify(r));
  assert.equal(results.length, 9);
  await context.close();
});

test('held upright, the phone is asked to turn, and the game waits', async () => {
  const { context, page } = await phone(upright);
  await open(page);
  await waitForState(page, menu);
  await page.waitForTimeout(500);
  assert.ok(await page.isVisible('#turn'));
  await shot(page, 'turn-390x844.png');
  await page.touchscreen.tap(195, 700);
  await page.waitForTimeout(1500);
  assert.ok(menu.includes(await state(page)));  // the touch met the turn screen, not the game
  await page.setViewportSize(sideways);
  await page.waitForTimeout(300);
  assert.ok(!(await page.isVisible('#turn')));
  await touchIntoLevel1(page);
  await page.waitForTimeout(700);
  await shot(page, 'tutorial-after-turning-844x390.png');  // drawn for the new shape, not stretched
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(canvas, [844 * 3, 390 * 3]);
  await context.close();
});

test('touches act on the physics step they fell in, and a level frame fits its budget', async () => {
  const { context, page } = await phone();
  await open(page);
  await waitForState(page, menu);
  await page.evaluate(() => {
    window.touches = [];
    addEventListener('touchstart', (e) => window.touches.push({ happened: e.timeStamp, handled: performance.now() }), { capture: true });
  });
  await touchIntoLevel1(page);
  await page.waitForTimeout(700);
  await page.touchscreen.tap(...at(page, 0.5, 0.7));  // "Got it"
  await waitForState(page, 'Play');
  const taps = await page.evaluate(() => Module.rollhop.taps.length);
  await page.evaluate(() => { window.touches = []; Module.rollhop.frames.length = 0; });
  // Taps at every phase of a step, as a thumb makes them; each once the one before has acted,
  // so that a busy machine cannot make two touches one.
  for (let i = 0; i < 24; ++i) {
    await page.touchscreen.tap(...at(page, 0.6, 0.5));
    await page.waitForFunction((n) => Module.rollhop.taps.length > n, taps + i, { timeout: 5000, polling: 5 });
    await page.waitForTimeout(30 + ((i * 37) % 70));
  }
  await page.waitForTimeout(3000);
  const result = await page.evaluate(() => ({ touches: window.touches, taps: Module.rollhop.taps }));
  const acted = result.taps.slice(taps);
  assert.equal(acted.length, result.touches.length, 'each touch is one tap');
  // Steps between a moment and the step that acted: 0 when the step's stretch of time holds it.
  const late = (moment, t) => (moment >= t.stepStart - 1e-4 ? 0 : Math.ceil((t.stepStart - moment) / (t.stepEnd - t.stepStart)));
  let fromHandled = 0, fromTouch = 0, stampError = 0, delivery = 0;
  for (let i = 0; i < acted.length; ++i) {
    const t = acted[i];
    // On the engine's clock: when the page got the touch, and when the touch itself happened.
    const handled = result.touches[i].handled / 1000 - t.pageMinusClock;
    const touched = result.touches[i].happened / 1000 - t.pageMinusClock;
    stampError = Math.max(stampError, Math.abs(t.time - touched) * 1000);
    delivery = Math.max(delivery, result.touches[i].handled - result.touches[i].happened);
    fromHandled = Math.max(fromHandled, late(handled, t));
    fromTouch = Math.max(fromTouch, late(touched, t));
  }
  figures.tapExtraStepsAfterThePageHasIt = fromHandled;
  figures.tapExtraStepsAfterTheTouch = fromTouch;
  figures.touchDeliveryWorstMs = Math.round(delivery * 10) / 10;
  // The game's part: a tap acts on the step whose stretch holds the moment the page got it,
  // stamped with the moment the touch happened.
  assert.equal(fromHandled, 0);
  assert.ok(stampError < 2, `a tap was stamped ${stampError} ms off its touch`);
  // 600 frames of play.
  await page.evaluate(() => { Module.rollhop.frames.length = 0; });
  const intervals = await page.evaluate(() => new Promise((resolve) => {
    const times = [];
    const frame = (t) => { times.push(t); if (times.length < 601) requestAnimationFrame(frame); else resolve(times.slice(1).map((v, i) => v - times[i])); };
    requestAnimationFrame(frame);
  }));
  const frames = await page.evaluate(() => Module.rollhop.frames.slice());
  const sorted = (a) => a.slice().sort((x, y) => x - y);
  const median = (a) => sorted(a)[Math.floor(a.length / 2)];
  figures.levelFrameCpuMs = { frames: frames.length, median: median(frames), worst: Math.max(...frames) };
  figures.frameIntervalMs = { median: Math.round(median(intervals) * 10) / 10, worst: Math.round(Math.max(...intervals) * 10) / 10 };
  await shot(page, 'level-844x390.png');
  assert.ok(frames.length >= 500, `only ${frames.length} frames in 600 animation frames`);
  await context.close();
});

test('the back gesture and a hidden page pause the game', async () => {
  const { context, page } = await phone();
  await open(page);
  await waitForState(page, menu);
  await touchIntoLevel1(page);
  await page.waitForTimeout(700);
  await page.touchscreen.tap(...at(page, 0.5, 0.7));
  await waitForState(page, 'Play');
  await page.goBack({ waitUntil: 'commit' }).catch(() => {});
  await waitForState(page, 'Pause', 5000);
  assert.equal(new URL(page.url()).pathname, new URL(base).pathname, 'back left the game');
  await shot(page, 'pause-844x390.png');
  await page.goBack({ waitUntil: 'commit' }).catch(() => {});  // back again resumes
  await waitForState(page, 'Play', 5000);
  // A headless page is never hidden: the page's own event stands in for switching away, with
  // the page saying it is hidden, as a phone's browser does.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitForState(page, 'Pause', 5000);
  await context.close();
});

test("the menu's level field takes a phone's keyboard", async () => {
  const { context, page } = await phone();
  await open(page);
  await waitForState(page, menu);
  await page.waitForTimeout(1500);
  await page.touchscreen.tap(...at(page, 0.134, 0.9));  // the level field
  await page.waitForFunction(() => document.activeElement?.id === 'rollhop-typing', null, { timeout: 5000 });
  assert.equal(await page.evaluate(() => document.activeElement.inputMode), 'numeric');
  await page.keyboard.press('Backspace');  // the saved level, 1, is in the field
  await page.keyboard.type('12');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('x5');  // a letter is kept out of a number
  await page.waitForTimeout(300);
  await shot(page, 'menu-typing-844x390.png');
  await page.touchscreen.tap(...at(page, 0.29, 0.9));  // "Start from here" asks first
  await page.waitForTimeout(500);
  await shot(page, 'menu-reset-844x390.png');
  await page.touchscreen.tap(...at(page, 0.416, 0.639));  // "Yes": level 15 is the next to play
  const level = await until(page, () => {
    const v = JSON.parse(Module.ccall('rollhop_store_get', 'string', ['string'], ['Level']));
    return v && v.int !== 1 && v;
  }, null, 5000, 'the level chosen');
  assert.deepEqual(level, { int: 15 });
  await context.close();
});

test('every level plays the same in the browser as on the desktop, to the hero\'s path', async () => {
  const { context, page } = await phone(sideways, 1);
  await page.goto(base + '?simulate');
  await page.waitForFunction(() => window.Module?.rollhop?.simulateReady || window.Module?.rollhop?.failure, null, { timeout: 30000 });
  // Each level's recorded plans (physics steps of 0.02 s) from the level tools' record.
  const verified = JSON.parse(fs.readFileSync(path.join(process.env.ROLLHOP_DATA_DIR, 'levels', 'verified.json'), 'utf8'));
  const runs = [];
  for (const [level, record] of Object.entries(verified)) {
    for (const mode of ['regular', 'rewarded', 'hard']) {
      if (record.modes[mode]) runs.push({ level, mode, taps: record.modes[mode].taps.map((s) => (s * 0.02).toFixed(2)).join(',') });
    }
  }
  assert.ok(runs.length >= 60, `${runs.length} runs`);
  let exits = 0;
  for (const run of runs) {
    const inBrowser = await page.evaluate((r) => Module.ccall('rollhop_simulate', 'string', ['string', 'string', 'string'],
                                                             [r.level, r.mode, r.taps]), run);
    const onDesktop = execFileSync(desktop, ['simulate', run.level, '--mode', run.mode, '--taps', run.taps], { encoding: 'utf8' });
    assert.equal(inBrowser, onDesktop, `${run.level} ${run.mode}`);
    exits += JSON.parse(onDesktop).reachedExit ? 1 : 0;
  }
  figures.levelsPlayedAlike = `${runs.length} runs, ${exits} to the exit`;
  await context.close();
});

test('a write the browser refuses leaves play going, and is kept once the storage takes writes again', async () => {
  const { context, page } = await phone();
  // The page's own IndexedDB, read as a second tab would.
  const kept = (key) => page.evaluate((k) => new Promise((done, failed) => {
    const db = Module.rollhopStore.db;
    const get = (db.keptTransaction || db.transaction).call(db, 'store', 'readonly').objectStore('store').get(k);
    get.onsuccess = () => done(get.result ?? null);
    get.onerror = () => failed(get.error);
  }), key);
  await playScript(page, 'refused-save.json', '&store=lasting', async (name) => {
    if (name === 'refused-save-menu.png') {
      await page.evaluate(() => {
        const db = Module.rollhopStore.db;
        db.keptTransaction = db.transaction;
        db.transaction = () => { throw new DOMException('the test fills the storage', 'QuotaExceededError'); };
      });
    } else if (name === 'refused-save.png') {
      assert.deepEqual(await storeValue(page, 'Level'), { int: 2 }, 'the game goes on from what the player reached');
      assert.equal(await kept('Level'), null);
      await page.evaluate(() => { const db = Module.rollhopStore.db; db.transaction = db.keptTransaction; });
    } else if (name === 'refused-save-landed.png') {
      assert.deepEqual(await kept('Level'), { i: 2 });
    }
  });
  await context.close();
});
