// Checks a screenshot at a few sample points with a tolerance (never pixel for pixel): each sample
// names a place as a share of the picture's width and height and the colour expected there.
import { inflateSync } from 'node:zlib';

// The title on a phone held upright (390x844): the sky above the logo and beside the model, both
// sides of the orange PLAY button, the blue settings button beside its gear.
export const TITLE_SAMPLES = [
  { what: 'the sky above the logo', x: 0.5, y: 0.04, rgb: [73, 174, 227], tolerance: 40 },
  { what: 'the sky left of the model', x: 0.05, y: 0.5, rgb: [158, 216, 245], tolerance: 40 },
  { what: 'the PLAY button (left)', x: 0.3, y: 0.68, rgb: [255, 138, 80], tolerance: 40 },
  { what: 'the PLAY button (right)', x: 0.7, y: 0.68, rgb: [255, 138, 80], tolerance: 40 },
  { what: 'the settings button', x: 0.42, y: 0.788, rgb: [79, 179, 232], tolerance: 40 },
];

// The clear screen (upright, 390x844): the orange LEVEL COMPLETE header above the model and the teal NEXT
// button below it.
export const CLEAR_SAMPLES = [
  { what: 'the LEVEL COMPLETE header', x: 0.5, y: 0.19, rgb: [255, 138, 101], tolerance: 40 },
  { what: 'the NEXT button', x: 0.25, y: 0.77, rgb: [77, 182, 172], tolerance: 40 },
];

// Decodes an 8-bit RGB or RGBA, non-interlaced PNG (what the browser's screenshots are).
export function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const depth = data[8], colour = data[9], interlace = data[12];
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0)
        throw new Error(`a PNG of a kind this check does not read (depth ${depth}, colour type ${colour})`);
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(data);
    } else if (type === 'IEND') {
      break;
    }
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[y * stride + i - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? out[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + i] = v & 0xff;
    }
  }
  return { width, height, channels, pixels: out };
}

// The mean colour of the 5x5 pixels around a sample point.
export function colourAt(image, fx, fy) {
  const cx = Math.round(fx * (image.width - 1)), cy = Math.round(fy * (image.height - 1));
  const sum = [0, 0, 0];
  let n = 0;
  for (let y = Math.max(0, cy - 2); y <= Math.min(image.height - 1, cy + 2); ++y)
    for (let x = Math.max(0, cx - 2); x <= Math.min(image.width - 1, cx + 2); ++x) {
      const i = (y * image.width + x) * image.channels;
      for (let k = 0; k < 3; ++k) sum[k] += image.pixels[i + k];
      ++n;
    }
  return sum.map((s) => Math.round(s / n));
}

// null when every sample is within its tolerance (the largest channel difference), else what is off.
export function checkSamples(png, samples) {
  const image = decodePng(png);
  const off = [];
  for (const s of samples) {
    const got = colourAt(image, s.x, s.y);
    const diff = Math.max(...got.map((v, k) => Math.abs(v - s.rgb[k])));
    if (diff > s.tolerance) off.push(`${s.what} at (${s.x}, ${s.y}) is rgb(${got}), not near rgb(${s.rgb})`);
  }
  return off.length ? off.join('; ') : null;
}
