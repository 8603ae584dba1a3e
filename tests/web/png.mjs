// Reads the pixels of a PNG file as the program writes its snapshot
// (indexed colour, any bit depth) or as a browser writes one (RGB or RGBA,
// 8 bits): width, height and four bytes a pixel, red, green, blue, alpha.
import { inflateSync } from 'node:zlib';

const signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

function chunksOf(bytes) {
  if (!bytes.subarray(0, 8).equals(signature)) throw new Error('not a PNG file');
  const chunks = [];
  for (let at = 8; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    chunks.push({ type, data: bytes.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  return chunks;
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the filter of each row in place; returns the rows without their
// filter bytes.
function unfiltered(raw, rowBytes, height, step) {
  const rows = Buffer.alloc(rowBytes * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (rowBytes + 1)];
    const line = raw.subarray(y * (rowBytes + 1) + 1, (y + 1) * (rowBytes + 1));
    const out = rows.subarray(y * rowBytes, (y + 1) * rowBytes);
    const above = y > 0 ? rows.subarray((y - 1) * rowBytes, y * rowBytes) : Buffer.alloc(rowBytes);
    for (let x = 0; x < rowBytes; x++) {
      const a = x >= step ? out[x - step] : 0;
      const b = above[x];
      const c = x >= step ? above[x - step] : 0;
      const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      if (predictor === undefined) throw new Error('unknown PNG filter ' + filter);
      out[x] = (line[x] + predictor) & 255;
    }
  }
  return rows;
}

export function decodePng(bytes) {
  const chunks = chunksOf(bytes);
  const header = chunks.find((c) => c.type === 'IHDR').data;
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const depth = header[8];
  const colourType = header[9];
  if (header[12] !== 0) throw new Error('interlaced PNG files are not read here');
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colourType];
  const bitsPerPixel = depth * channels;
  const rowBytes = Math.ceil((width * bitsPerPixel) / 8);
  const data = Buffer.concat(chunks.filter((c) => c.type === 'IDAT').map((c) => c.data));
  const rows = unfiltered(inflateSync(data), rowBytes, height, Math.max(1, bitsPerPixel >> 3));
  const palette = chunks.find((c) => c.type === 'PLTE')?.data;
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const o = 4 * (y * width + x);
      const row = y * rowBytes;
      if (colourType === 3) {
        const bit = x * depth;
        const index = (rows[row + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        rgba.set([palette[3 * index], palette[3 * index + 1], palette[3 * index + 2], 255], o);
      } else if (depth === 8 && (colourType === 2 || colourType === 6)) {
        const at = row + x * channels;
        rgba.set([rows[at], rows[at + 1], rows[at + 2], colourType === 6 ? rows[at + 3] : 255], o);
      } else {
        throw new Error('PNG colour type ' + colourType + ' at depth ' + depth + ' is not read here');
      }
    }
  }
  return { width, height, rgba };
}
