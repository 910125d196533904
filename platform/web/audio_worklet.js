// Plays the game's sound on the audio thread: chunks of mono samples, rendered by
// the game whenever the page asks (web_library.js), arrive through the port and
// play in order; silence while none is waiting. Served as rotorfire-audio.js.
class RotorfireAudio extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0;
    this.port.onmessage = (event) => this.chunks.push(event.data);
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let filled = 0;
    while (filled < out.length && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      const count = Math.min(chunk.length - this.offset, out.length - filled);
      out.set(chunk.subarray(this.offset, this.offset + count), filled);
      filled += count;
      this.offset += count;
      if (this.offset === chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    out.fill(0, filled);
    return true;
  }
}

registerProcessor('rotorfire-audio', RotorfireAudio);
