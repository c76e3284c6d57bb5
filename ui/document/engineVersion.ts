/** The engine written into world files and recovery checkpoints: the product's version, from the build. */
export const engineVersion: string = __OVLA_VERSION__;
