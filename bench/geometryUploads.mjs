// Bytes of geometry a page sends to WebGL, for the benches that count them per frame.

/**
 * In the page: counts the bytes `gl` is given as buffer data from now on; `stop` gives the
 * context its own methods back and answers the count.
 */
export function countGeometryUploads(gl) {
  let uploaded = 0;
  const { bufferData, bufferSubData } = gl;
  gl.bufferData = function (target, data, ...rest) {
    if (typeof data !== 'number') uploaded += data.byteLength;
    return bufferData.call(this, target, data, ...rest);
  };
  gl.bufferSubData = function (target, offset, data, from = 0, length) {
    uploaded += length !== undefined ? length * (data.BYTES_PER_ELEMENT ?? 1) : data.byteLength - from * (data.BYTES_PER_ELEMENT ?? 1);
    return bufferSubData.call(this, target, offset, data, from, length);
  };
  return {
    stop() {
      // The context's own methods (on its prototype) serve again.
      delete gl.bufferData;
      delete gl.bufferSubData;
      return uploaded;
    },
  };
}

/** Makes `countGeometryUploads` a function of the page's (`window.countGeometryUploads`). */
export function offerGeometryUploads(page) {
  return page.evaluate(`window.countGeometryUploads = ${countGeometryUploads.toString()}`);
}
