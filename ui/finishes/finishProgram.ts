import { finishPathSlots } from './finishStamps';

/** Hash, value noise, fbm, cells and rotation shared by the finish and painted-effect programs. */
export const noiseHelpers = /* glsl */ `
float hash(vec2 p) {
  p = fract(p * vec2(123.34, 456.21));
  p += dot(p, p + 45.32);
  return fract(p.x * p.y);
}

vec2 hash2(vec2 p) {
  return vec2(hash(p), hash(p + 19.19));
}

float vnoise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  float a = hash(i);
  float b = hash(i + vec2(1.0, 0.0));
  float c = hash(i + vec2(0.0, 1.0));
  float d = hash(i + vec2(1.0, 1.0));
  return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

float fbm(vec2 p) {
  float sum = 0.0;
  float amplitude = 0.5;
  for (int i = 0; i < 4; i++) {
    sum += amplitude * vnoise(p);
    p = 2.03 * p + 17.1;
    amplitude *= 0.5;
  }
  return sum / 0.9375;
}

// (distance to the nearest feature point, gap to the second nearest, hash of the nearest cell)
vec3 cell(vec2 p) {
  vec2 base = floor(p);
  float d1 = 8.0;
  float d2 = 8.0;
  vec2 nearest = base;
  for (int j = -1; j <= 1; j++) {
    for (int i = -1; i <= 1; i++) {
      vec2 c = base + vec2(float(i), float(j));
      vec2 o = c + hash2(c) - p;
      float d = dot(o, o);
      if (d < d1) {
        d2 = d1;
        d1 = d;
        nearest = c;
      } else if (d < d2) {
        d2 = d;
      }
    }
  }
  float n1 = sqrt(d1);
  return vec3(n1, sqrt(d2) - n1, hash(nearest + 7.7));
}

vec2 rot(vec2 p, float a) {
  float c = cos(a);
  float s = sin(a);
  return vec2(p.x * c + p.y * s, -p.x * s + p.y * c);
}

float luma(vec3 c) {
  return dot(c, vec3(0.299, 0.587, 0.114));
}
`;

/** The 35 patterns: (height, mask) at a pattern coordinate q. */
const patterns = /* glsl */ `
const float PI = 3.14159265;

vec2 scalesPattern(vec2 q) {
  float row0 = floor(q.y / 0.65);
  float seam = 1.0;
  float dome = 0.5;
  for (int k = -1; k <= 1; k++) {
    float row = row0 + float(k);
    float x = fract(q.x + 0.5 * mod(row, 2.0)) - 0.5;
    float arc = sqrt(max(0.0, 1.0 - 4.0 * x * x));
    float edge = q.y - 0.65 * row - 0.58 * arc;
    seam = min(seam, abs(edge));
    if (edge > -0.65 && edge < 0.0) dome = 0.5 + 0.25 * arc - 0.2 * abs(edge);
  }
  float line = 1.0 - smoothstep(0.015, 0.07, seam);
  return vec2(dome - 0.2 * line, line);
}

vec2 barbsPattern(vec2 q) {
  vec2 f = vec2(fract(q.x / 1.5) - 0.5, fract(q.y / 3.0));
  float width = 0.42 * pow(max(0.0, sin(PI * f.y)), 0.65);
  float feather = 1.0 - smoothstep(width - 0.04, width + 0.04, abs(f.x));
  float shaft = 1.0 - smoothstep(0.008, 0.035, abs(f.x));
  float barbs = (0.5 + 0.5 * sin(40.0 * PI * (f.y - 1.1 * abs(f.x)))) * (0.7 + 0.3 * vnoise(9.0 * q));
  return vec2(0.45 + feather * (0.18 * barbs + 0.2 * shaft), feather * (0.45 * shaft + 0.15 * barbs));
}

vec2 droplets(vec2 q) {
  vec2 c = floor(q);
  vec2 d = fract(q) - (0.2 + 0.6 * hash2(c + 1.7));
  float radius = 0.1 + 0.11 * hash(c + 2.3);
  float drop = step(0.58, hash(c + 7.0)) * (1.0 - smoothstep(radius - 0.035, radius, length(d)));
  float shine = 1.0 - smoothstep(0.015, 0.05, length(d + vec2(0.3 * radius)));
  return vec2(0.5 + drop * (0.18 - length(d)), drop * (0.9 * shine + 0.1));
}

vec2 pattern(int index, vec2 q, float time, float bend) {
  switch (index) {
    case 1: { float n = fbm(q); return vec2(n, n); }
    case 2: { vec3 v = cell(q); return vec2(smoothstep(0.0, 0.32, v.y) * (0.82 + 0.18 * v.z), 1.0 - smoothstep(0.0, 0.07, v.y)); }
    case 3: { float w = 0.5 + 0.5 * sin(2.0 * PI * q.x); return vec2(w, smoothstep(0.42, 0.58, w)); }
    case 4: {
      q.x += 0.5 * mod(floor(q.y), 2.0);
      float blob = 1.0 - smoothstep(0.26, 0.34, length(fract(q) - 0.5));
      return vec2(blob, blob);
    }
    case 5: {
      vec2 f = fract(q);
      float odd = mod(floor(q.x) + floor(q.y), 2.0);
      float thread = odd < 0.5 ? sin(PI * f.y) : sin(PI * f.x);
      return vec2(0.8 * thread + 0.2 * odd, 1.0 - thread);
    }
    case 6: {
      vec2 b = vec2(0.5 * q.x + 0.5 * mod(floor(q.y), 2.0), q.y);
      vec2 f = fract(b);
      float e = min(2.0 * min(f.x, 1.0 - f.x), min(f.y, 1.0 - f.y));
      float mortar = 1.0 - smoothstep(0.05, 0.12, e);
      return vec2((1.0 - mortar) * (0.78 + 0.22 * hash(floor(b))), mortar);
    }
    case 7: {
      float w = q.x + 1.2 * fbm(q * vec2(0.7, 0.12) + 3.0);
      float ring = 1.0 - abs(2.0 * fract(1.4 * w) - 1.0);
      return vec2(ring, ring * ring * ring);
    }
    case 8: {
      q += 0.4 * vec2(vnoise(2.0 * q), vnoise(2.0 * q + 5.0));
      float line = 1.0 - smoothstep(0.0, 0.06, cell(q).y);
      return vec2(1.0 - line, line);
    }
    case 9: {
      float n = fbm(q);
      float n2 = fbm(2.3 * q + 9.0);
      float line = max(1.0 - smoothstep(0.0, 0.05, abs(n - 0.5)), 0.5 * (1.0 - smoothstep(0.0, 0.04, abs(n2 - 0.5))));
      return vec2(n, line);
    }
    case 10: return scalesPattern(q);
    case 11: {
      vec2 f = fract(q) - 0.5;
      float r = length(f);
      float s = 0.5 + 0.5 * sin(2.0 * atan(f.y, f.x) - 18.0 * r);
      return vec2(s, smoothstep(0.65, 0.95, s) * (1.0 - smoothstep(0.4, 0.5, r)));
    }
    case 12: { float n = fbm(q + vec2(0.0, fbm(1.3 * q + 0.1 * time))); return vec2(n, smoothstep(0.55, 0.8, n)); }
    case 13: { float h = pow(clamp(1.0 - cell(q).x / 0.55, 0.0, 1.0), 1.5); return vec2(h, h); }
    case 14: {
      vec3 a = cell(q);
      float radius = 0.29 + 0.14 * a.z;
      float ring = 1.0 - smoothstep(0.025, 0.085, abs(a.x - radius));
      float interior = 1.0 - smoothstep(0.0, radius, a.x);
      return vec2(0.5 + 0.1 * interior + 0.15 * ring, ring);
    }
    case 15: { float w = q.y + 1.5 * bend * fbm(0.6 * q + 4.0); float h = 0.5 + 0.5 * sin(2.0 * PI * w); return vec2(h, 1.0 - h); }
    case 16: { float h = sin(PI * fract(q.y + abs(fract(q.x) - 0.5))); return vec2(h, 1.0 - h); }
    case 17: {
      float u = fract(q.x + q.y);
      float v = fract(q.x - q.y);
      float e = min(min(u, 1.0 - u), min(v, 1.0 - v));
      float cushion = pow(max(0.0, sin(PI * u) * sin(PI * v)), 0.55);
      return vec2(cushion, 1.0 - smoothstep(0.015, 0.075, e));
    }
    case 18: {
      vec2 f = fract(q);
      float line = 1.0 - smoothstep(0.0, 0.13, min(min(f.x, 1.0 - f.x), min(f.y, 1.0 - f.y)));
      return vec2(line, 1.0 - line);
    }
    case 19: {
      vec3 v = cell(q);
      float solid = max(1.0 - smoothstep(0.02, 0.13, v.y), 1.0 - smoothstep(0.02, 0.07, abs(v.x - 0.28)));
      return vec2(solid, 1.0 - solid);
    }
    case 20: {
      vec2 c = floor(q);
      vec2 o = 0.6 * hash2(c + 1.7) + 0.2;
      float spot = step(0.6, hash(c + 3.1)) * (1.0 - smoothstep(0.07, 0.17, length(fract(q) - o)));
      return vec2(1.0 - 0.5 * spot, spot);
    }
    case 21: {
      vec3 v = cell(q);
      float r = 0.18 + 0.2 * fract(5.0 * v.z);
      float pit = 1.0 - smoothstep(r - 0.05, r, v.x);
      return vec2(1.0 - pit, pit);
    }
    case 22: { vec3 v = cell(q); return vec2(0.8 * v.z + 0.2 * smoothstep(0.0, 0.15, v.y), 1.0 - smoothstep(0.0, 0.05, v.y)); }
    case 23: { float n = hash(floor(q) + 0.5); return vec2(n, n); }
    case 24: {
      float w = 0.5 * q.x + 0.3 * q.y + 3.0 * fbm(0.8 * q);
      float veins = pow(1.0 - abs(sin(PI * w)), 12.0);
      return vec2(0.6 * fbm(2.0 * q) + 0.2, veins);
    }
    case 25: { float blot = smoothstep(0.42, 0.62, fbm(q)); return vec2(blot, blot); }
    case 26: return barbsPattern(q);
    case 27: {
      vec2 f = fract(q);
      float u = f.y + 0.5 * (mod(floor(q.x), 2.0) < 0.5 ? f.x : 1.0 - f.x);
      float h = 0.5 + 0.5 * sin(2.0 * PI * u);
      return vec2(h, 1.0 - h);
    }
    case 28: { vec3 v = cell(q); return vec2(v.z, 1.0 - smoothstep(0.0, 0.06, v.y)); }
    case 29: { float d = cell(q).x; return vec2(0.35 + 0.55 * exp(-5.0 * d * d), 0.0); }
    case 30: return droplets(q);
    case 31: {
      vec3 a = cell(q);
      vec3 b = cell(1.9 * q + 8.0);
      float wall = 1.0 - smoothstep(0.035, 0.15, min(a.y, 0.8 * b.y));
      return vec2(0.55 + 0.25 * wall, wall);
    }
    case 32: {
      vec2 w = q + vec2(1.8 * fbm(0.7 * q + vec2(0.0, -0.04 * time)), 0.0);
      float wisp = smoothstep(0.22, 0.65, fbm(w * vec2(2.5, 0.45)));
      return vec2(0.35 + 0.4 * wisp, 0.0);
    }
    case 33: {
      float strand = fbm(q * vec2(2.0, 0.12));
      float fine = 0.5 + 0.5 * sin(24.0 * q.x + 18.0 * fbm(q * vec2(0.7, 0.22)));
      return vec2(0.35 + 0.35 * strand + 0.09 * fine, 0.0);
    }
    case 34: {
      float loft = fbm(2.0 * q);
      float curl = 0.5 + 0.5 * sin(22.0 * fbm(0.8 * q) + 2.0 * q.x + 3.0 * q.y);
      return vec2(0.35 + 0.25 * loft + 0.2 * curl, 0.0);
    }
    default: return vec2(0.5, 0.0);
  }
}
`;

/** The `finish` program: redraws a node's pixels with one look, weighted by the look's mask. */
export const finishFragment = /* glsl */ `
#version 300 es
in vec2 vTextureCoord;
out vec4 finalColor;

uniform sampler2D uTexture;
uniform sampler2D uFinishSource;
uniform sampler2D uPaintMask;
uniform sampler2D uColourStyle;
uniform vec4 uInputSize;
uniform vec4 uInputClamp;

uniform vec3 uDeep;
uniform vec3 uMid;
uniform vec3 uBright;
uniform vec3 uShine;
uniform vec3 uInk;
uniform float uRecolour;
uniform int uPattern;
uniform float uScale;
uniform vec2 uStretch;
uniform float uAngle;
uniform float uDirectional;
uniform float uRelief;
uniform float uTone;
uniform float uInkAmount;
uniform vec2 uFlow;
uniform float uBend;
uniform float uCut;
uniform float uSparkle;
uniform float uSoft;
uniform float uWarp;
uniform float uFringe;
uniform float uRim;
uniform float uGlow;
uniform float uFlicker;
uniform float uVeil;
uniform float uSaturation;
uniform float uGain;
uniform float uShade;
uniform float uGlass;
uniform float uBevel;
uniform float uGlint;
uniform float uIridescence;
uniform float uRainbow;
uniform float uOpacity;

uniform float uTime;
uniform float uDensity;
uniform int uMasked;
uniform float uMapped;
uniform mat3 uSurfaceMatrix;
uniform vec4 uBounds;
uniform float uColourSurface;
uniform vec4 uPath[${finishPathSlots}];
uniform int uPathCount;

${noiseHelpers}
${patterns}

vec4 sourceAt(vec2 uv) {
  return texture(uFinishSource, clamp(uv, uInputClamp.xy, uInputClamp.zw));
}

// Across the stroke along its left normal, and the path distance along it.
vec2 pathGrain(vec2 pp) {
  float best = 1e20;
  vec2 grain = pp;
  for (int i = 0; i < ${finishPathSlots - 1}; i++) {
    if (i >= uPathCount - 1) break;
    vec4 a = uPath[i];
    vec4 b = uPath[i + 1];
    vec2 d = b.xy - a.xy;
    float len = length(d);
    if (len < 0.01) continue;
    vec2 dir = d / len;
    float t = clamp(dot(pp - a.xy, dir), 0.0, len);
    vec2 nearest = a.xy + dir * t;
    vec2 off = pp - nearest;
    float dist = dot(off, off);
    if (dist < best) {
      best = dist;
      grain = vec2(dot(off, vec2(-dir.y, dir.x)), mix(a.z, b.z, t / len));
    }
  }
  return grain;
}

vec2 patternAt(vec2 grain) {
  vec2 q = rot(grain + uFlow * uTime, uAngle) / uScale * uStretch;
  return pattern(uPattern, q, uTime, uBend);
}

vec3 unpremultiply(vec4 c) {
  return c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
}

vec4 finishPixel(vec2 uv, vec2 pp, vec2 grain, vec2 shape, vec2 texel) {
  vec2 at = uv;
  if (uWarp > 0.0) {
    vec2 wobble = vec2(vnoise(pp / 9.0 + uTime * vec2(0.35, 0.2)), vnoise(pp / 9.0 + 11.3 - uTime * vec2(0.25, 0.3))) - 0.5;
    at += wobble * 2.0 * uWarp * uDensity * texel;
  }
  vec4 source = sourceAt(at);
  vec4 base = source;
  if (uSoft > 0.01) {
    vec2 r = texel * uSoft * uDensity;
    vec4 sum = 0.2 * base;
    for (int k = 0; k < 8; k++) {
      float a = float(k) * PI / 4.0;
      vec2 direction = vec2(cos(a), sin(a));
      sum += 0.05 * sourceAt(at + direction * r) + 0.05 * sourceAt(at + direction * r * 0.5);
    }
    base = mix(sum, source, 0.6);
  }
  float alpha = max(base.a, 0.9 * source.a);
  if (uFringe > 0.0) {
    float fn = 0.6 * vnoise(pp / 1.6) + 0.4 * vnoise(pp / 4.0 + 5.0);
    alpha = min(1.0, max(0.85 * source.a, alpha * (1.0 + (fn - 0.5) * uFringe * 0.7)));
  }
  if (alpha < 0.002) return vec4(0.0);

  vec3 colour = unpremultiply(base);
  float lum = luma(colour);
  vec2 hm = patternAt(grain);
  float h = hm.x;
  float m = hm.y;
  float spread = max(uScale, 1.0) * 0.1;
  float lit = 2.0 * (h - patternAt(grain - vec2(0.7) * spread).x);

  float t = smoothstep(0.2, 0.92, lum);
  vec3 rampColour = t < 0.5 ? mix(uDeep, uMid, 2.0 * t) : mix(uMid, uBright, 2.0 * t - 1.0);
  vec3 col = mix(colour, rampColour, uRecolour);

  if (uColourSurface > 0.5) {
    vec2 spot = clamp((pp - uBounds.xy) / uBounds.zw, 0.0, 1.0);
    vec3 chosen = unpremultiply(texture(uPaintMask, spot));
    col = chosen * (t < 0.5 ? mix(0.25, 0.7, 2.0 * t) : mix(0.7, 1.0, 2.0 * t - 1.0));
    vec3 style = unpremultiply(texture(uColourStyle, spot));
    float matte = max(0.0, 1.0 - style.r - style.g - style.b);
    float grainy = hash(floor(1.4 * pp));
    vec2 dome = 1.4 * (shape - 0.5);
    vec3 normal = normalize(vec3(dome, sqrt(max(0.12, 1.0 - dot(dome, dome)))));
    vec3 light = normalize(vec3(-0.45, -0.6, 1.0));
    float diffuse = max(0.0, dot(normal, light));
    float facing = max(0.0, dot(normal, normalize(light + vec3(0.0, 0.0, 1.0))));
    float sky = smoothstep(-0.55, 0.65, -normal.y + 0.15 * normal.x);
    float reflection = pow(max(0.0, dot(normal, normalize(vec3(-0.8, -0.9, 0.6)))), 3.0);
    vec3 metallic = mix(0.32 * chosen, 1.05 * chosen, sky) * (0.6 + 0.4 * t);
    metallic = mix(metallic, mix(chosen, vec3(0.82, 0.9, 1.0), 0.72), 0.94 * reflection);
    metallic *= 0.9 + 0.16 * vnoise(pp * vec2(0.35, 2.8)) + 0.04 * grainy;
    vec3 pastel = mix(chosen, vec3(1.0, 0.97, 0.93), 0.46) * (0.84 + 0.16 * t) * (0.985 + 0.03 * grainy);
    vec3 glossy = mix(col * (0.84 + 0.16 * diffuse), vec3(1.0), 0.9 * pow(facing, 48.0) + 0.06 * pow(facing, 6.0));
    col = matte * col + style.r * metallic + style.g * pastel + style.b * glossy;
  }

  col *= 1.0 + (h - 0.5) * uTone * 0.9;
  col = mix(col, uInk, clamp(m, 0.0, 1.0) * uInkAmount);
  col = col * (1.0 + lit * uRelief * 0.5) + max(lit, 0.0) * uRelief * 0.1;

  vec2 bevelStep = 1.5 * texel * uDensity;
  float e = sourceAt(at + bevelStep).a - sourceAt(at - bevelStep).a;
  col += (e > 0.0 ? e : e / 4.0) * uBevel * uBright;
  col *= 1.0 - uShade * shape.y;

  if (uIridescence > 0.0) {
    vec3 hue = 0.5 + 0.5 * cos(2.0 * PI * (vec3(0.0, 0.33, 0.67) + 0.8 * shape.x + 0.6 * shape.y + 0.5 * lum + 0.03 * uTime));
    col = mix(col, col * (0.84 + 0.32 * hue), uIridescence);
  }
  if (uRainbow > 0.0) {
    vec3 spectrum = 0.5 + 0.5 * cos(2.0 * PI * (vec3(0.0, 0.33, 0.67) + pp.x / 260.0 + pp.y / 340.0 - 0.05 * uTime));
    col = mix(col, spectrum * (0.55 + 0.6 * t), uRainbow);
  }

  float sweep = fract(0.9 * shape.x + 0.35 * shape.y - 0.12 * uTime);
  float d = 6.0 * (sweep - 0.5);
  col = mix(col, uShine, exp(-d * d) * (0.35 + 0.55 * t) * uGlint);

  float outAlpha = alpha * uOpacity;
  if (uGlass > 0.0) {
    vec2 o = 2.0 * texel * uDensity;
    float inside = min(min(sourceAt(at + vec2(o.x, 0.0)).a, sourceAt(at - vec2(o.x, 0.0)).a), min(sourceAt(at + vec2(0.0, o.y)).a, sourceAt(at - vec2(0.0, o.y)).a));
    float edge = clamp(2.0 * (source.a - inside), 0.0, 1.0);
    float reflection = pow(max(0.0, 1.0 - 12.0 * abs(shape.x + 0.3 * shape.y - 0.28)), 2.0);
    col = mix(col, mix(uDeep, uShine, smoothstep(-0.2, 0.4, e)), 0.75 * edge);
    col = mix(col, uShine, 0.7 * reflection);
    outAlpha = alpha * clamp(uOpacity + 0.38 * edge + 0.2 * reflection, 0.0, 1.0);
  }
  if (uRim != 0.0) {
    vec2 o = 4.0 * texel * uDensity;
    float inside = min(min(sourceAt(at + vec2(o.x, 0.0)).a, sourceAt(at - vec2(o.x, 0.0)).a), min(sourceAt(at + vec2(0.0, o.y)).a, sourceAt(at - vec2(0.0, o.y)).a));
    float edge = clamp(1.0 - inside, 0.0, 1.0);
    if (uRim > 0.0) {
      col += uShine * edge * uRim;
      outAlpha = max(outAlpha, alpha * edge * uRim * 0.8);
    } else {
      col *= 1.0 + uRim * edge * 0.7;
    }
  }
  if (uSparkle > 0.0) {
    vec2 g = pp / 7.0;
    vec2 c = floor(g);
    float r = hash(c + 2.3);
    float present = r >= 1.0 - min(0.6, 0.22 * uSparkle) ? 1.0 : 0.0;
    vec2 dd = fract(g) - (0.6 * hash2(c + 5.1) + 0.2);
    float twinkle = pow(0.5 + 0.5 * sin(uTime * (1.5 + 3.0 * r) + 40.0 * r), 6.0);
    float star = (1.0 - smoothstep(0.0, 0.2, length(dd)))
      + 0.7 * (1.0 - smoothstep(0.0, 0.03, abs(dd.x))) * (1.0 - smoothstep(0.0, 0.3, abs(dd.y)))
      + 0.7 * (1.0 - smoothstep(0.0, 0.03, abs(dd.y))) * (1.0 - smoothstep(0.0, 0.3, abs(dd.x)));
    col += uShine * present * twinkle * star * min(uSparkle, 1.0);
  }

  col = mix(col, uShine, uVeil);
  col = mix(vec3(luma(col)), col, uSaturation);
  float pulse = 1.0 + uFlicker * 2.0 * (vnoise(vec2(7.0 * uTime, 0.05 * pp.y + 0.03 * pp.x)) - 0.5);
  col += uGlow * uBright * (0.5 + 0.8 * lum) * pulse;
  col *= uGain * mix(1.0, pulse, 0.5);
  outAlpha *= mix(1.0, h, uCut);
  return vec4(clamp(col, 0.0, 1.0) * outAlpha, outAlpha);
}

void main() {
  vec2 uv = vTextureCoord;
  vec2 texel = uInputSize.zw;
  vec2 px = uv * uInputSize.xy;
  vec2 pp = uMapped > 0.5 ? (uSurfaceMatrix * vec3(uv, 1.0)).xy : px / uDensity;
  vec2 grain = uDirectional > 0.5 && uPathCount >= 2 ? pathGrain(pp) : pp;
  vec2 shape = uMapped > 0.5 ? clamp((pp - uBounds.xy) / uBounds.zw, 0.0, 1.0) : uv;

  vec4 finished = finishPixel(uv, pp, grain, shape, texel);
  if (uMasked == 0) {
    finalColor = finished;
    return;
  }
  vec4 unfinished = sourceAt(uv);
  vec2 maskAt = (pp - uBounds.xy) / uBounds.zw;
  float inside = all(greaterThanEqual(maskAt, vec2(0.0))) && all(lessThanEqual(maskAt, vec2(1.0))) ? 1.0 : 0.0;
  float weight = uMasked == 2 ? 1.0 : clamp(texture(uPaintMask, clamp(maskAt, 0.0, 1.0)).a, 0.0, 1.0) * inside;
  if (uMasked == 1 && finished.a > unfinished.a) finished *= unfinished.a / finished.a;
  vec4 current = texture(uTexture, clamp(uv, uInputClamp.xy, uInputClamp.zw));
  finalColor = current + (finished - unfinished) * weight;
}
`;
