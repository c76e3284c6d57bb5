/** The product's name and version, from the shell configuration at build time. */
declare const __OVLA_PRODUCT_NAME__: string;
declare const __OVLA_VERSION__: string;
/** The online service's base address set at build time, or empty. */
declare const __OVLA_SERVICE_BASE__: string;
