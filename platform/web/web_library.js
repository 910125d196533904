// The page's side of the browser backend (web_backend.cpp, web_sound.cpp): the
// canvas, the pointer lock, the page's address, the summary's "Fly again" button
// and Web Audio. Linked into rotorfire.js with --js-library; the game calls the
// rotorfire_* functions through web_page.h.
//
// Module.rotorfire is this page state, for measurements and tests: the frame
// times, the times of the first pictures and what the sound rendered.

mergeInto(LibraryManager.library, {
  $RotorfirePage: {
    leadSeconds: 0.06,  // sound queued ahead of what plays
    chunkSamples: 1024,
    feedMs: 20,
    canvas: null,
    context: null,
    image: null,
    // Milliseconds the game held the page: a frame's work between two frame
    // pauses, one picture put on the canvas, an end screen's work between two
    // turns of the browser (the kinds of web_page.h).
    frameTimes: [],
    presentTimes: [],
    endScreenTimes: [],
    putTimes: [],      // the canvas's share of a present: putImageData alone
    pictureTimes: [],  // performance.now() of the first pictures shown
    audio: {
      context: null,
      node: null,
      queue: [],  // chunks waiting, when the node is a script processor
      offset: 0,
      nextTime: 0,
      timer: 0,
      paused: false,
      peak: 0,      // the loudest sample rendered so far
      lastPeak: 0,  // the loudest of the last chunk
      rendered: 0,  // samples rendered so far
      renderMs: 0,  // time spent rendering them
    },

    // Web Audio may start only inside a key or click handler.
    startAudio: function() {
      var audio = RotorfirePage.audio;
      if (audio.context) return;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      audio.context = new Context();
      _rotorfire_audio_start(audio.context.sampleRate);
      var connect = function(node) {
        audio.node = node;
        node.connect(audio.context.destination);
        if (audio.paused) {
          audio.context.suspend();
        } else {
          RotorfirePage.startFeeding();
        }
      };
      // The worklet plays on the audio thread; pages that are not a secure
      // context have none, and get the script processor instead.
      if (audio.context.audioWorklet) {
        audio.context.audioWorklet.addModule('rotorfire-audio.js').then(function() {
          connect(new AudioWorkletNode(audio.context, 'rotorfire-audio',
                                       {numberOfInputs: 0, outputChannelCount: [1]}));
        }, function() {
          connect(RotorfirePage.scriptProcessor());
        });
      } else {
        connect(RotorfirePage.scriptProcessor());
      }
    },

    scriptProcessor: function() {
      var audio = RotorfirePage.audio;
      var node = audio.context.createScriptProcessor(2048, 0, 1);
      node.onaudioprocess = function(event) {
        var out = event.outputBuffer.getChannelData(0);
        var filled = 0;
        while (filled < out.length && audio.queue.length > 0) {
          var chunk = audio.queue[0];
          var count = Math.min(chunk.length - audio.offset, out.length - filled);
          out.set(chunk.subarray(audio.offset, audio.offset + count), filled);
          filled += count;
          audio.offset += count;
          if (audio.offset === chunk.length) {
            audio.queue.shift();
            audio.offset = 0;
          }
        }
        out.fill(0, filled);
      };
      return node;
    },

    startFeeding: function() {
      var audio = RotorfirePage.audio;
      RotorfirePage.feedAudio();
      if (!audio.timer) audio.timer = setInterval(RotorfirePage.feedAudio, RotorfirePage.feedMs);
    },

    // Keeps leadSeconds of sound queued. Runs from a timer, so only while the
    // game sleeps.
    feedAudio: function() {
      var audio = RotorfirePage.audio;
      if (!audio.node || audio.paused) return;
      var rate = audio.context.sampleRate;
      var now = audio.context.currentTime;
      if (audio.nextTime < now) audio.nextTime = now;
      var wanted = Math.ceil((RotorfirePage.leadSeconds - (audio.nextTime - now)) * rate);
      var start = performance.now();
      while (wanted > 0) {
        var count = Math.min(wanted, RotorfirePage.chunkSamples);
        var first = _rotorfire_audio_render(count) >> 2;
        var chunk = HEAPF32.slice(first, first + count);
        var loudest = 0;
        for (var i = 0; i < count; ++i) loudest = Math.max(loudest, Math.abs(chunk[i]));
        audio.lastPeak = loudest;
        audio.peak = Math.max(audio.peak, loudest);
        if (audio.node.port) {
          audio.node.port.postMessage(chunk, [chunk.buffer]);
        } else {
          audio.queue.push(chunk);
        }
        audio.rendered += count;
        audio.nextTime += count / rate;
        wanted -= count;
      }
      audio.renderMs += performance.now() - start;
    },
  },

  rotorfire_page_open__deps: ['$RotorfirePage', '$RotorfireSlot'],
  rotorfire_page_open: function() {
    var page = RotorfirePage;
    Module['rotorfire'] = page;
    page.canvas = document.getElementById('screen');
    page.context = page.canvas.getContext('2d', {alpha: false});
    page.context.imageSmoothingEnabled = false;
    page.image = page.context.createImageData(320, 200);
    // The right button fires the missile.
    page.canvas.addEventListener('contextmenu', function(event) {
      event.preventDefault();
    });
    window.addEventListener('keydown', page.startAudio, true);
    // Keys the browser takes for itself (help, reload, back, scrolling) are the
    // game's while it has the focus: not while a button of the page has it.
    var browsersOwn = ['F1', 'F5', 'Backspace', 'Space', 'ArrowUp', 'ArrowDown', 'ArrowLeft',
                       'ArrowRight'];
    window.addEventListener('keydown', function(event) {
      var focused = document.activeElement;
      var gameHasFocus = !focused || focused === document.body || focused === page.canvas;
      if (gameHasFocus && browsersOwn.indexOf(event.code) >= 0) event.preventDefault();
    }, true);
    window.addEventListener('mousedown', page.startAudio, true);
    RotorfireSlot.offerFiles();
  },

  rotorfire_present__deps: ['$RotorfirePage'],
  rotorfire_present: function(pixels) {
    var page = RotorfirePage;
    var start = performance.now();
    page.image.data.set(HEAPU8.subarray(pixels, pixels + 320 * 200 * 4));
    page.context.putImageData(page.image, 0, 0);
    if (page.putTimes.length < 100000) page.putTimes.push(performance.now() - start);
    if (page.pictureTimes.length < 16) page.pictureTimes.push(performance.now());
  },

  rotorfire_lock_pointer__deps: ['$RotorfirePage'],
  rotorfire_lock_pointer: function() {
    var canvas = RotorfirePage.canvas;
    if (!canvas || !canvas.requestPointerLock) return;
    var request = canvas.requestPointerLock();
    // A refusal also arrives as a pointerlockerror event, which the game hears.
    if (request && request.catch) request.catch(function() {});
  },

  rotorfire_unlock_pointer: function() {
    if (document.pointerLockElement) document.exitPointerLock();
  },

  rotorfire_page_seed: function() {
    var seed = new URLSearchParams(location.search).get('seed');
    if (seed === null || !/^\d{1,10}$/.test(seed)) return -1;
    var value = Number(seed);
    return value <= 4294967295 ? value : -1;
  },

  rotorfire_note_time__deps: ['$RotorfirePage'],
  rotorfire_note_time: function(kind, milliseconds) {
    var page = RotorfirePage;
    var times = [page.frameTimes, page.presentTimes, page.endScreenTimes][kind];
    if (times.length < 100000) times.push(milliseconds);
  },

  // The summary's "Fly again" button: a new world. Enter and R are the game's
  // own keys on the summary.
  rotorfire_summary_shown__deps: ['$RotorfirePage'],
  rotorfire_summary_shown: function(shown) {
    var page = RotorfirePage;
    var button = document.getElementById('fly-again');
    if (!page.flyAgainListening) {
      page.flyAgainListening = true;
      button.addEventListener('click', function() {
        _rotorfire_fly_again();
        button.blur();
      });
    }
    button.hidden = shown === 0;
    if (shown !== 0) button.focus();
  },

  // The quick slot: a state file, base64 in the page's local storage.
  $RotorfireSlot: {
    key: 'rotorfire.quickState',
    bytes: function() {
      var text = null;
      try {
        text = localStorage.getItem(RotorfireSlot.key);
      } catch (e) {}
      if (text === null) return null;
      var binary = atob(text);
      var bytes = new Uint8Array(binary.length);
      for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
      return bytes;
    },
    // The page's two controls: the saved flight as a file, and a state file (the
    // window's too) into the slot, for F9.
    offerFiles: function() {
      var save = document.getElementById('state-save');
      var load = document.getElementById('state-load');
      var said = document.getElementById('state-said');
      var say = function(text) {
        if (said) said.textContent = text;
      };
      if (save) {
        save.addEventListener('click', function() {
          var bytes = RotorfireSlot.bytes();
          save.blur();
          if (bytes === null) return say('Nothing saved yet: F5 saves the flight.');
          var link = document.createElement('a');
          link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
          link.download = 'rotorfire.state';
          link.click();
          URL.revokeObjectURL(link.href);
        });
      }
      if (load) {
        load.addEventListener('change', function() {
          var file = load.files && load.files[0];
          load.blur();
          if (!file) return;
          file.arrayBuffer().then(function(buffer) {
            var stored = RotorfireSlot.store(new Uint8Array(buffer));
            say(stored ? file.name + ' is in the quick slot: F9 flies on from it.'
                       : 'The page could not keep ' + file.name + '.');
          });
          load.value = '';
        });
      }
    },
    store: function(bytes) {
      var binary = '';
      for (var i = 0; i < bytes.length; i += 0x8000) {
        binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      try {
        localStorage.setItem(RotorfireSlot.key, btoa(binary));
        return true;
      } catch (e) {
        return false;
      }
    },
  },

  rotorfire_slot_size__deps: ['$RotorfireSlot'],
  rotorfire_slot_size: function() {
    var bytes = RotorfireSlot.bytes();
    return bytes === null ? -1 : bytes.length;
  },

  rotorfire_slot_read__deps: ['$RotorfireSlot'],
  rotorfire_slot_read: function(pointer, size) {
    var bytes = RotorfireSlot.bytes();
    if (bytes !== null) HEAPU8.set(bytes.subarray(0, size), pointer);
  },

  rotorfire_slot_write__deps: ['$RotorfireSlot'],
  rotorfire_slot_write: function(pointer, size) {
    return RotorfireSlot.store(HEAPU8.subarray(pointer, pointer + size)) ? 1 : 0;
  },

  rotorfire_audio_pause__deps: ['$RotorfirePage'],
  rotorfire_audio_pause: function(paused) {
    var audio = RotorfirePage.audio;
    audio.paused = paused !== 0;
    if (!audio.context || !audio.node) return;
    // Nothing runs while paused: no timer, no sound.
    if (audio.paused) {
      clearInterval(audio.timer);
      audio.timer = 0;
      audio.context.suspend();
    } else {
      audio.context.resume();
      RotorfirePage.startFeeding();
    }
  },
});
