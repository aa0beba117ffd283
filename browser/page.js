// The page around the game: its settings, full screen and landscape on the first touch, the
// "turn your phone" screen, the safe area, the back gesture, a hidden page, the offline cache.
'use strict';

(function () {
  var params = new URLSearchParams(location.search);
  var page = new URL('.', location.href);
  var shown = function (id, on) { document.getElementById(id).classList.toggle('shown', on); };
  var exported = function (name) { return Module['_' + name]; };

  // The game's settings. The collector serves the game, so by default the analytics go back
  // where the page came from; a studio serving the page elsewhere names its collector in the
  // page (<meta name="rollhop-collector" content="https://...">; that server must allow CORS).
  // Never from the address: a link could then send a player's token to anyone.
  var named = document.querySelector('meta[name=rollhop-collector]');
  var config = {
    collector: (named && named.content) || location.origin,
    probe: new URL('index.html?probe', page).href,
    probeMarker: 'rollhop-web-page',
    ads: params.get('ads') || 'normal',
    offline: params.has('offline'),
  };
  // Test pages only, served from this machine: a script of steps played on the game's own clock
  // (a link elsewhere cannot play a player's game for them).
  var loopback = /^(127\.\d+\.\d+\.\d+|localhost|\[::1\])$/.test(location.hostname);
  if (params.has('simulate') && loopback) config.simulate = true;
  if (params.has('webcheck') && loopback) config.webCheck = page.href;
  if (params.has('script') && loopback) {
    config.script = params.get('script');
    config.level = Number(params.get('level') || 0);
    config.stepsPerFrame = Number(params.get('steps') || 1);
    config.store = params.get('store') || 'fresh';
    config.online = params.has('online');
  }

  var canvas = document.getElementById('canvas');
  var started = false;

  // Browsers let a page play sound only after a gesture, and count a finger's lift, not its
  // landing: every audio context the game makes is resumed on the first touch, click or key
  // (and after the system suspended it).
  var audioContexts = [];
  var NativeAudioContext = window.AudioContext || window.webkitAudioContext;
  if (NativeAudioContext) {
    var Tracked = function (options) {
      var context = new NativeAudioContext(options);
      audioContexts.push(context);
      return context;
    };
    Tracked.prototype = NativeAudioContext.prototype;
    window.AudioContext = window.webkitAudioContext = Tracked;
  }
  var resumeAudio = function () {
    audioContexts.forEach(function (c) { if (c.state !== 'running' && c.state !== 'closed') c.resume().catch(function () {}); });
  };
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) { addEventListener(type, resumeAudio, true); });

  window.Module = {
    canvas: canvas,
    rollhopConfig: config,
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) document.querySelector('#loading .bar i').style.width = (100 * m[1] / m[2]) + '%';
    },
    onRollhopFirstFrame: function () {
      started = true;
      canvas.focus({preventScroll: true});  // the keys are the game's
      shown('loading', false);
      updateInsets();
      updateCovered();
    },
    onRollhopEnded: function () { shown('ended', true); },
    onRollhopFailed: function (why) {
      document.getElementById('failed-text').textContent = why;
      shown('loading', false);
      shown('failed', true);
    },
    onAbort: function (why) { Module.onRollhopFailed(String(why)); },
    rollhopAudioStates: function () { return audioContexts.map(function (c) { return c.state; }); },
  };
  if (typeof WebAssembly !== 'object') {
    addEventListener('DOMContentLoaded', function () {
      Module.onRollhopFailed('This browser has no WebAssembly. Chrome, Edge, Firefox or Safari of 2024 or later run it.');
    });
  }
  addEventListener('error', function (e) {
    // A browser without WebAssembly tail calls fails to compile the game.
    if (!started && /wasm|WebAssembly/i.test(String(e.message))) Module.onRollhopFailed(String(e.message));
  });
  document.querySelectorAll('button.again').forEach(function (b) {
    b.addEventListener('click', function () { location.reload(); });
  });

  // Full screen and sideways on the first touch, where the browser allows it (only a touch may
  // ask); an installed game opens full screen by its manifest.
  var standalone = matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;
  var coarse = matchMedia('(pointer: coarse)').matches;
  // Browsers lock the orientation only full screen or installed, and some never: where it
  // fails the game's own turn-your-phone screen (and the page's) stays the answer.
  var lockLandscape = function () {
    if (!screen.orientation || !screen.orientation.lock) return Promise.resolve();
    return Promise.resolve(screen.orientation.lock('landscape')).catch(function () {});
  };
  var goFullscreen = function () {
    removeEventListener('touchend', goFullscreen, true);
    if (!coarse || params.has('script')) return;
    if (standalone) return void lockLandscape();
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) return void lockLandscape();
    Promise.resolve(request.call(root, {navigationUI: 'hide'})).then(lockLandscape).catch(function () {});
  };
  addEventListener('touchend', goFullscreen, true);

  // Upright on a phone: the game waits behind the "turn your phone" screen.
  var portrait = matchMedia('(orientation: portrait) and (max-width: 900px)');
  var updateCovered = function () {
    if (started && exported('rollhop_set_covered')) exported('rollhop_set_covered')(portrait.matches ? 1 : 0);
  };
  portrait.addEventListener('change', updateCovered);

  // The safe area, in the canvas's pixels, for the game's interface.
  var updateInsets = function () {
    if (!started || !exported('rollhop_set_safe_insets')) return;
    var style = getComputedStyle(document.getElementById('insets'));
    var ratio = canvas.width / Math.max(1, canvas.clientWidth);
    var px = function (v) { return (parseFloat(v) || 0) * ratio; };
    var insets = [px(style.paddingLeft), px(style.paddingTop), px(style.paddingRight), px(style.paddingBottom)];
    exported('rollhop_set_safe_insets').apply(null, insets);
    Module.rollhopInsets = insets;
  };
  addEventListener('resize', function () { setTimeout(updateInsets, 0); });

  // The back gesture or key goes to the game (it pauses) instead of leaving the page.
  history.replaceState({rollhop: 'base'}, '');
  history.pushState({rollhop: 'game'}, '');
  addEventListener('popstate', function () {
    history.pushState({rollhop: 'game'}, '');
    if (started && exported('rollhop_back')) exported('rollhop_back')();
  });

  // Leaving the page (closing the tab, switching away on a phone): keep what waits to be kept.
  var hidden = function () { if (started && exported('rollhop_page_hidden')) exported('rollhop_page_hidden')(); };
  addEventListener('pagehide', hidden);
  document.addEventListener('visibilitychange', function () { if (document.hidden) hidden(); });

  // The offline copy: the service worker keeps this build's files for the next visit.
  if ('serviceWorker' in navigator && location.protocol !== 'file:' && !params.has('no-offline')) {
    addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('rollhop: no offline copy: ' + e);
      });
    });
  }
})();
