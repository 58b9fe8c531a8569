import { test } from 'node:test';
import assert from 'node:assert/strict';
import { scopeReading, levelText, pixelText } from '../scope_readout.js';

test('a scope point reads as the level or chroma the server drew there', () => {
  const cases = [
    // The waveform's top and bottom rows are full scale and black; the parade names its channel.
    { kind: 'waveform', x: 10, y: 0.5, w: 512, h: 256, text: '255' },
    { kind: 'waveform', x: 10, y: 255.5, w: 512, h: 256, text: '0' },
    { kind: 'waveform', x: 10, y: 128, w: 512, h: 256, units: 'percent', text: '50.0%' },
    { kind: 'parade', x: 400, y: 0.5, w: 512, h: 256, text: 'B 255' },
    { kind: 'histogram', x: 256, y: 50, w: 512, h: 256, text: '128' },
    // The centre is neutral; a point up the V axis is at 90 degrees, four times nearer at 4x.
    { kind: 'vectorscope', x: 128, y: 128, w: 256, h: 256, text: 'U 0.000 V 0.000 · 0°' },
    { kind: 'vectorscope', x: 128, y: 8, w: 256, h: 256, text: 'U 0.000 V 0.500 · 90°' },
    { kind: 'vectorscope', x: 128, y: 8, w: 256, h: 256, zoom: 4, text: 'U 0.000 V 0.125 · 90°' },
  ];
  for (const c of cases)
    assert.equal(scopeReading(c.kind, c.x, c.y, c.w, c.h, { units: c.units, zoom: c.zoom }), c.text, JSON.stringify(c));
});

test('pixel values read in the chosen units', () => {
  assert.equal(levelText(1, 'code'), '255');
  assert.equal(pixelText(3, 4, [255, 128, 0], 'code'), '3, 4  R 255 G 128 B 0');
  assert.equal(pixelText(0, 0, [255, 0, 0], 'percent'), '0, 0  R 100.0% G 0.0% B 0.0%');
});
