/** The light on the metals comes from the upper left: this unit direction in the plane. */
export const metalLight = { x: -0.54, y: -0.84 } as const;
