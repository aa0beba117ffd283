// The offline copy of one build of the game. A new build has a new cache name: once it is
// installed whole, the old cache is deleted, so a visit never mixes files of two builds.
'use strict';

var CACHE = 'rollhop-@BUILD_ID@';
var FILES = [@BUILD_FILES@];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Fresh from the server, never from the browser's HTTP cache: the files must be this build's.
    return cache.addAll(FILES.map(function (f) { return new Request(f, {cache: 'reload'}); }));
  }).then(function () {
    return self.skipWaiting();
  }, function (error) {
    // Half a copy is no copy: the previous build's stays in use.
    return caches.delete(CACHE).then(function () { throw error; });
  }));
});

// The previous builds' copies go once this one is whole.
self.addEventListener('activate', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.keys(); }).then(function (held) {
    if (held.length < FILES.length) return;
    return caches.keys().then(function (names) {
      return Promise.all(names.filter(function (n) { return n.indexOf('rollhop-') === 0 && n !== CACHE; })
        .map(function (n) { return caches.delete(n); }));
    });
  }).then(function () { return self.clients.claim(); }));
});

// The game's own files come from the cache; everything else (analytics, the connection probe's
// "index.html?probe") goes to the network, untouched.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== location.origin || url.search) return;
  var scope = new URL(self.registration.scope);
  var name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (FILES.indexOf(name) < 0) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(name).then(function (hit) { return hit || fetch(request); });
  }));
});
