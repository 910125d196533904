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
    image: null,    // the picture: an ImageData over the program's memory
    imageAt: 0,     // where in that memory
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

  // The touch controls: page elements over the picture (index.html), shown from
  // the first touch until a key or the mouse is used. The left half is a stick
  // that moves with the thumb from where it lands; each button presses what its
  // key would (web_controls.cpp), held as long as the finger stays on it, so that
  // one finger steers while another fires.
  $RotorfireTouch: {
    shown: false,
    asked: false,      // fullscreen and landscape asked for, once
    stickFinger: null, // the pointer id of the thumb on the stick
    lastX: 0,
    lastY: 0,
    restX: 0,          // motion short of a window unit, kept for the next move
    restY: 0,
    landX: 0,
    landY: 0,
    releases: [],      // each control's and the stick's: lets go of what a finger holds

    show: function(shown) {
      var touch = RotorfireTouch;
      if (touch.shown === shown) return;
      touch.shown = shown;
      document.body.classList.toggle('touch', shown);
      document.getElementById('touch').hidden = !shown;
      if (shown) return;
      RotorfireTouch.openMenu(false);
      // A hidden control hears no finger lift: whatever is held is let go now.
      touch.releases.forEach(function(release) {
        release();
      });
    },

    openMenu: function(open) {
      document.getElementById('touch-menu').hidden = !open;
      document.getElementById('touch-menu-button').classList.toggle('held', open);
    },

    // A phone plays in the whole screen, turned sideways, where the browser lets
    // a page ask for it (after a tap: both need the player's gesture).
    askForScreen: function() {
      var touch = RotorfireTouch;
      if (touch.asked) return;
      touch.asked = true;
      var root = document.documentElement;
      if (!root.requestFullscreen || document.fullscreenElement) return;
      root.requestFullscreen({navigationUI: 'hide'}).then(function() {
        if (screen.orientation && screen.orientation.lock) {
          screen.orientation.lock('landscape').catch(function() {});
        }
      }, function() {});
    },

    // Window units (640 across the picture) per CSS pixel of the picture.
    unitsPerPixel: function() {
      var width = RotorfirePage.canvas.getBoundingClientRect().width;
      return width > 0 ? 640 / width : 1;
    },

    drawStick: function(x, y) {
      var touch = RotorfireTouch;
      var ring = document.getElementById('touch-ring');
      var knob = document.getElementById('touch-knob');
      if (x === null) {
        ring.hidden = true;
        return;
      }
      ring.hidden = false;
      ring.style.left = touch.landX + 'px';
      ring.style.top = touch.landY + 'px';
      knob.style.transform = 'translate(' + (x - touch.landX) + 'px,' + (y - touch.landY) + 'px)';
    },

    listen: function() {
      var touch = RotorfireTouch;
      var layer = document.getElementById('touch');
      var stick = document.getElementById('touch-stick');
      window.addEventListener('pointerdown', function(event) {
        if (event.pointerType === 'touch') {
          touch.show(true);
          // The first touch lands on the picture: no mouse click comes of it.
          if (event.target === RotorfirePage.canvas) event.preventDefault();
        } else if (event.pointerType === 'mouse') {
          touch.show(false);
        }
      }, true);
      // A mouse that moved: not the browser's own move under a resting pointer as
      // the page's layout changes.
      var mouseAt = null;
      window.addEventListener('pointermove', function(event) {
        if (event.pointerType !== 'mouse') return;
        var moved = !mouseAt || mouseAt[0] !== event.screenX || mouseAt[1] !== event.screenY;
        mouseAt = [event.screenX, event.screenY];
        if (moved) touch.show(false);
      }, true);
      window.addEventListener('keydown', function() {
        touch.show(false);
      }, true);
      // Sound, the whole screen and landscape wait for a finger lifted.
      window.addEventListener('pointerup', function(event) {
        if (event.pointerType !== 'touch') return;
        RotorfirePage.startAudio();
        touch.askForScreen();
      }, true);
      // Nothing of the layer scrolls, zooms, selects or becomes a mouse click.
      layer.addEventListener('pointerdown', function(event) {
        event.preventDefault();
      });
      layer.addEventListener('contextmenu', function(event) {
        event.preventDefault();
      });

      stick.addEventListener('pointerdown', function(event) {
        if (touch.stickFinger !== null) return;
        touch.stickFinger = event.pointerId;
        stick.setPointerCapture(event.pointerId);
        var box = layer.getBoundingClientRect();
        touch.landX = event.clientX - box.left;
        touch.landY = event.clientY - box.top;
        touch.lastX = event.clientX;
        touch.lastY = event.clientY;
        touch.restX = 0;
        touch.restY = 0;
        _rotorfire_touch_stick(0, 0, 0);
        touch.drawStick(touch.landX, touch.landY);
      });
      stick.addEventListener('pointermove', function(event) {
        if (event.pointerId !== touch.stickFinger) return;
        var scale = touch.unitsPerPixel();
        var dx = (event.clientX - touch.lastX) * scale + touch.restX;
        var dy = (event.clientY - touch.lastY) * scale + touch.restY;
        touch.lastX = event.clientX;
        touch.lastY = event.clientY;
        var wholeX = Math.trunc(dx);
        var wholeY = Math.trunc(dy);
        touch.restX = dx - wholeX;
        touch.restY = dy - wholeY;
        if (wholeX !== 0 || wholeY !== 0) _rotorfire_touch_stick(1, wholeX, wholeY);
        var box = layer.getBoundingClientRect();
        touch.drawStick(event.clientX - box.left, event.clientY - box.top);
      });
      var lift = function(event) {
        if (touch.stickFinger === null || (event && event.pointerId !== touch.stickFinger)) return;
        touch.stickFinger = null;
        _rotorfire_touch_stick(2, 0, 0);
        touch.drawStick(null, null);
      };
      stick.addEventListener('pointerup', lift);
      stick.addEventListener('pointercancel', lift);
      touch.releases.push(lift);

      layer.querySelectorAll('[data-control]').forEach(function(button) {
        var control = Number(button.dataset.control);
        var finger = null;
        button.addEventListener('pointerdown', function(event) {
          if (finger !== null) return;
          finger = event.pointerId;
          button.setPointerCapture(event.pointerId);
          button.classList.add('held');
          _rotorfire_touch_control(control, 1);
        });
        var release = function(event) {
          if (finger === null || (event && event.pointerId !== finger)) return;
          finger = null;
          button.classList.remove('held');
          _rotorfire_touch_control(control, 0);
          if (event && button.dataset.closes !== undefined) touch.openMenu(false);
        };
        button.addEventListener('pointerup', release);
        button.addEventListener('pointercancel', release);
        touch.releases.push(release);
      });
      var menuButton = document.getElementById('touch-menu-button');
      menuButton.addEventListener('pointerdown', function() {
        touch.openMenu(document.getElementById('touch-menu').hidden);
      });
    },
  },

  // A pad of navigator.getGamepads() into the numbers web_page.h lays out: the
  // standard layout's triggers by how far they are pulled, every other button
  // 1 when pressed.
  rotorfire_read_pad: function(index, reading) {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var pad = pads && pads[index];
    if (!pad || pad.connected === false) return 0;
    var out = HEAPF64.subarray(reading >> 3, (reading >> 3) + 20);
    var standard = pad.mapping === 'standard';
    out[0] = standard ? 1 : 0;
    out[1] = pad.axes[0] || 0;
    out[2] = pad.axes[1] || 0;
    for (var i = 0; i < 17; ++i) {
      var button = pad.buttons[i];
      var value = 0;
      if (typeof button === 'number') {
        value = button;
      } else if (button) {
        value = standard && (i === 6 || i === 7) ? button.value : button.pressed ? 1 : 0;
      }
      out[3 + i] = value;
    }
    return 1;
  },

  rotorfire_page_open__deps: ['$RotorfirePage', '$RotorfireSlot', '$RotorfireTouch'],
  rotorfire_page_open: function() {
    var page = RotorfirePage;
    Module['rotorfire'] = page;
    page.canvas = document.getElementById('screen');
    page.context = page.canvas.getContext('2d', {alpha: false});
    page.context.imageSmoothingEnabled = false;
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
    RotorfireTouch.listen();
    // What is not kept yet is kept as the page goes (closed, reloaded, left).
    window.addEventListener('pagehide', function() {
      _rotorfire_page_goes();
    });
    // Back from the browser's cache, the flight kept as the page went flies on: it
    // is no longer one the next visit keeps as unfinished (kept_flights_page.cpp).
    window.addEventListener('pageshow', function(event) {
      if (!event.persisted) return;
      try {
        localStorage.removeItem('rotorfire.unfinishedFlight');
      } catch (e) {}
    });
  },

  rotorfire_present__deps: ['$RotorfirePage'],
  rotorfire_present: function(pixels) {
    var page = RotorfirePage;
    var start = performance.now();
    // The canvas reads the program's memory itself, with no copy on the way. Memory
    // that grows is a new buffer: the picture's view is made again over it.
    if (!page.image || page.image.data.buffer !== HEAPU8.buffer || page.imageAt !== pixels) {
      page.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, 320 * 200 * 4),
                                 320, 200);
      page.imageAt = pixels;
    }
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

  // ?demo=URL: the page fetched it before loading the program (index.html) into
  // window.rotorfireDemo: the bytes, or null when the fetch failed.
  rotorfire_page_demo_size: function() {
    if (!('rotorfireDemo' in window)) return -2;
    return window.rotorfireDemo ? window.rotorfireDemo.length : -1;
  },

  rotorfire_page_demo_copy: function(pointer) {
    HEAPU8.set(window.rotorfireDemo, pointer);
  },

  rotorfire_note_time__deps: ['$RotorfirePage'],
  rotorfire_note_time: function(kind, milliseconds) {
    var page = RotorfirePage;
    var times = [page.frameTimes, page.presentTimes, page.endScreenTimes][kind];
    if (times.length < 100000) times.push(milliseconds);
  },

  // The summary's buttons, "Fly again" (a new world) and "Same world", for a
  // player without keys (Enter and R are the game's own keys on the summary). They
  // stand over the picture's rows top to bottom, the lines of those two keys, and
  // follow the picture when the page's layout changes.
  rotorfire_summary_shown__deps: ['$RotorfirePage'],
  rotorfire_summary_shown: function(shown, top, bottom) {
    var page = RotorfirePage;
    var buttons = [document.getElementById('fly-again'), document.getElementById('same-world')];
    var place = function() {
      if (buttons[0].hidden) return;
      var canvas = document.getElementById('screen');
      var picture = canvas.getBoundingClientRect();
      var stage = canvas.parentElement.getBoundingClientRect();
      var scale = picture.height / 200;
      var height = Math.max(28, (page.summaryRows[1] - page.summaryRows[0]) * scale);
      var middle = picture.top - stage.top + (page.summaryRows[0] + page.summaryRows[1]) / 2 * scale;
      buttons.forEach(function(button) {
        button.style.top = (middle - height / 2) + 'px';
        button.style.height = height + 'px';
        button.style.fontSize = Math.max(12, Math.min(24, height * 0.42)) + 'px';
        // Side by side, the two cover the lines they stand for (at most 160 columns).
        button.style.minWidth = (82 * scale) + 'px';
      });
    };
    if (!page.flyAgainListening) {
      page.flyAgainListening = true;
      buttons.forEach(function(button, sameWorld) {
        button.addEventListener('click', function() {
          _rotorfire_fly_again(sameWorld);
          button.blur();
        });
      });
      window.addEventListener('resize', place);
      if (window.ResizeObserver) new ResizeObserver(place).observe(document.getElementById('screen'));
    }
    page.summaryRows = [top, bottom];
    buttons.forEach(function(button) {
      button.hidden = shown === 0;
    });
    place();
    if (shown !== 0) buttons[0].focus();
  },

  // The quick slot: a state file, base64 in the page's local storage.
  $RotorfireSlot: {
    key: 'rotorfire.quickState',
    demoKey: 'rotorfire.demo',  // in the session's storage: the demo the page shows
    // The slot's bytes, or another item's of another storage; null when there are none.
    bytes: function(key, storage) {
      var text = null;
      try {
        text = (storage || localStorage).getItem(key || RotorfireSlot.key);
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
      // A demo file is shown by the demo player: the page opens again to show it.
      var demo = document.getElementById('demo-load');
      if (demo) {
        demo.addEventListener('change', function() {
          var file = demo.files && demo.files[0];
          demo.blur();
          if (!file) return;
          file.arrayBuffer().then(function(buffer) {
            if (!RotorfireSlot.store(new Uint8Array(buffer), RotorfireSlot.demoKey, sessionStorage)) {
              return say('The page could not keep ' + file.name + '.');
            }
            sessionStorage.setItem(RotorfireSlot.demoKey + '.name', file.name);
            location.search = '?demo';
          });
          demo.value = '';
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
    store: function(bytes, key, storage) {
      var binary = '';
      for (var i = 0; i < bytes.length; i += 0x8000) {
        binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      try {
        (storage || localStorage).setItem(key || RotorfireSlot.key, btoa(binary));
        return true;
      } catch (e) {
        return false;
      }
    },
  },

  // Items of text in the page's storage (the settings).
  rotorfire_storage_size: function(name) {
    try {
      var text = localStorage.getItem(UTF8ToString(name));
      return text === null ? -1 : lengthBytesUTF8(text);
    } catch (e) {
      return -2;
    }
  },

  rotorfire_storage_read: function(name, text, size) {
    var value = '';
    try {
      value = localStorage.getItem(UTF8ToString(name)) || '';
    } catch (e) {}
    stringToUTF8(value, text, size);
  },

  rotorfire_storage_write: function(name, text) {
    try {
      localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // The demo the page was opened to show (?demo): its size (-1 when none), its
  // bytes, and the file's name.
  rotorfire_demo_size__deps: ['$RotorfireSlot'],
  rotorfire_demo_size: function() {
    if (!new URLSearchParams(location.search).has('demo')) return -1;
    var bytes = RotorfireSlot.bytes(RotorfireSlot.demoKey, sessionStorage);
    return bytes === null ? -1 : bytes.length;
  },

  rotorfire_demo_read__deps: ['$RotorfireSlot'],
  rotorfire_demo_read: function(pointer, size, name, nameSize) {
    var bytes = RotorfireSlot.bytes(RotorfireSlot.demoKey, sessionStorage);
    if (bytes !== null) HEAPU8.set(bytes.subarray(0, size), pointer);
    var named = 'the demo';
    try {
      named = sessionStorage.getItem(RotorfireSlot.demoKey + '.name') || named;
    } catch (e) {}
    stringToUTF8(named, name, nameSize);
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

  // The site the page came from (page_site.h): its origin, its address's
  // parameters, and the one POST in flight, whose answer waits here for the game.
  $RotorfireSite: {
    post: 0,       // the number of the request last sent
    answer: null,  // its answer once it came: {status, error, body, contentType, retryAfter}

    text: function(which, name) {
      var answer = RotorfireSite.answer || {};
      switch (which) {
        case 0:
          return /^https?:$/.test(location.protocol) ? location.origin : '';
        case 1:
          return new URLSearchParams(location.search).get(UTF8ToString(name));
        case 2:
          return answer.error;
        case 3:
          return answer.body;
        case 4:
          return answer.contentType;
        case 5:
          return answer.retryAfter;
      }
      return null;
    },
  },

  // A text of the site (RotorfireSite.text's kinds): its size in UTF-8 bytes, -1
  // when there is none; then the text, NUL-terminated within size bytes.
  rotorfire_site_text_size__deps: ['$RotorfireSite'],
  rotorfire_site_text_size: function(which, name) {
    var text = RotorfireSite.text(which, name);
    return text === null || text === undefined ? -1 : lengthBytesUTF8(text);
  },

  rotorfire_site_text__deps: ['$RotorfireSite'],
  rotorfire_site_text: function(which, name, out, size) {
    stringToUTF8(RotorfireSite.text(which, name) || '', out, size);
  },

  // POSTs the bytes to url; the answer, or why none came, is kept for the game to
  // poll. A request still out when a new one starts is forgotten.
  rotorfire_post_start__deps: ['$RotorfireSite'],
  rotorfire_post_start: function(url, bytes, size, timeoutMs) {
    var site = RotorfireSite;
    var number = ++site.post;
    site.answer = null;
    var keep = function(answer) {
      if (number === site.post) site.answer = answer;
    };
    var controller = new AbortController();
    var timer = setTimeout(function() {
      controller.abort();
    }, timeoutMs);
    fetch(UTF8ToString(url), {
      method: 'POST',
      body: HEAPU8.slice(bytes, bytes + size),
      headers: {'Content-Type': 'application/octet-stream'},
      cache: 'no-store',
      signal: controller.signal,
    }).then(function(response) {
      return response.text().then(function(body) {
        keep({status: response.status, error: '', body: body,
              contentType: response.headers.get('Content-Type') || '',
              retryAfter: response.headers.get('Retry-After') || ''});
      });
    }).catch(function() {
      keep({status: 0, error: controller.signal.aborted ? 'no answer in time' : 'no connection'});
    }).then(function() {
      clearTimeout(timer);
    });
  },

  // The answer's status: -1 while it is awaited, 0 when none came.
  rotorfire_post_status__deps: ['$RotorfireSite'],
  rotorfire_post_status: function() {
    return RotorfireSite.answer ? RotorfireSite.answer.status : -1;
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

  // The flight log: one record per flight in the page's IndexedDB database, read
  // before the program starts (a run dependency holds main back until then) and
  // handed to the program once; each new flight is written in its own transaction.
  $RotorfireFlights__postset: 'RotorfireFlights.load();',
  $RotorfireFlights: {
    database: 'rotorfire',
    // Raised with each change of the stores; onupgradeneeded takes an older
    // database through every step after its version.
    version: 1,
    store: 'flights',
    db: null,
    records: null,  // null when the page has no database for them
    problem: '',
    // Longest wait for the database before the game starts without its log.
    waitMs: 5000,
    describe: function(error) {
      return error ? error.name + (error.message ? ': ' + error.message : '') : 'no reason given';
    },
    load: function() {
      var flights = RotorfireFlights;
      var done = false;
      var finish = function(db, records, problem) {
        if (done) {
          if (db) db.close();
          return;
        }
        done = true;
        clearTimeout(timer);
        flights.db = db;
        flights.records = records;
        flights.problem = problem;
        removeRunDependency('rotorfire-flights');
      };
      addRunDependency('rotorfire-flights');
      var timer = setTimeout(function() {
        finish(null, null, 'the page\'s database did not answer in ' + flights.waitMs / 1000 + ' s');
      }, flights.waitMs);
      var request;
      try {
        request = indexedDB.open(flights.database, flights.version);
      } catch (e) {
        return finish(null, null, 'the page may not use a database (' + flights.describe(e) + ')');
      }
      request.onupgradeneeded = function(event) {
        var db = request.result;
        if (event.oldVersion < 1) db.createObjectStore(flights.store, {keyPath: 'id'});
      };
      request.onerror = function(event) {
        event.preventDefault();
        var error = request.error;
        finish(null, null, error && error.name === 'VersionError'
            ? 'made by a newer version of rotorfire; left alone'
            : 'the page\'s database cannot be opened (' + flights.describe(error) + ')');
      };
      request.onsuccess = function() {
        var db = request.result;
        // A newer page asks for the database: this one lets go of it.
        db.onversionchange = function() {
          db.close();
          flights.db = null;
        };
        try {
          var read = db.transaction(flights.store).objectStore(flights.store).getAll();
          read.onsuccess = function() {
            finish(db, read.result, '');
          };
          read.onerror = function() {
            db.close();
            finish(null, null, 'the page\'s database cannot be read (' + flights.describe(read.error) + ')');
          };
        } catch (e) {
          db.close();
          finish(null, null, 'the page\'s database cannot be read (' + flights.describe(e) + ')');
        }
      };
    },
  },

  rotorfire_flights_count__deps: ['$RotorfireFlights'],
  rotorfire_flights_count: function() {
    var records = RotorfireFlights.records;
    return records ? records.length : -1;
  },

  rotorfire_flights_problem__deps: ['$RotorfireFlights'],
  rotorfire_flights_problem: function(text, size) {
    stringToUTF8(RotorfireFlights.problem, text, size);
  },

  // A record's id, format and sizes; a record not of this page's making counts as
  // format 0 with nothing in it, and the program leaves it alone.
  rotorfire_flights_record__deps: ['$RotorfireFlights'],
  rotorfire_flights_record: function(index, numbers) {
    var record = RotorfireFlights.records[index] || {};
    var whole = typeof record.row === 'string' && record.demo instanceof Uint8Array &&
                typeof record.format === 'number';
    HEAPF64[numbers >> 3] = typeof record.id === 'number' ? record.id : 0;
    HEAPF64[(numbers >> 3) + 1] = whole ? record.format : 0;
    HEAPF64[(numbers >> 3) + 2] = whole ? lengthBytesUTF8(record.row) : 0;
    HEAPF64[(numbers >> 3) + 3] = whole ? record.demo.length : 0;
  },

  rotorfire_flights_copy__deps: ['$RotorfireFlights'],
  rotorfire_flights_copy: function(index, row, rowSize, demo) {
    var record = RotorfireFlights.records[index] || {};
    if (typeof record.row !== 'string' || !(record.demo instanceof Uint8Array)) {
      stringToUTF8('', row, rowSize);
      return;
    }
    stringToUTF8(record.row, row, rowSize);
    HEAPU8.set(record.demo, demo);
  },

  rotorfire_flights_release__deps: ['$RotorfireFlights'],
  rotorfire_flights_release: function() {
    RotorfireFlights.records = [];
  },

  rotorfire_flights_write__deps: ['$RotorfireFlights'],
  rotorfire_flights_write: function(id, format, row, demo, size) {
    var flights = RotorfireFlights;
    if (!flights.db) return 0;
    var record = {id: id, format: format, row: UTF8ToString(row),
                  demo: HEAPU8.slice(demo, demo + size)};
    try {
      var transaction = flights.db.transaction(flights.store, 'readwrite');
      var store = transaction.objectStore(flights.store);
      // Another tab of the page kept a flight under this id meanwhile: this one
      // goes after the last, in the same transaction.
      store.add(record).onerror = function(event) {
        if (!event.target.error || event.target.error.name !== 'ConstraintError') return;
        event.preventDefault();
        store.openCursor(null, 'prev').onsuccess = function(found) {
          var last = found.target.result;
          record.id = (last ? last.key : 0) + 1;
          store.add(record);
        };
      };
      transaction.onabort = function() {
        err('rotorfire: the page\'s flight log did not keep flight ' + id + ' (' +
            flights.describe(transaction.error) + ')');
      };
    } catch (e) {
      err('rotorfire: the page\'s flight log did not keep flight ' + id + ' (' +
          flights.describe(e) + ')');
      return 0;
    }
    return 1;
  },
});
