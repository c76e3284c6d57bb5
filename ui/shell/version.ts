/** The product's name, as the shell configuration gives it. */
export const productName: string = __OVLA_PRODUCT_NAME__;

/** The version every world file is stamped with; the host reports the same text. */
export const appVersion: string = __OVLA_VERSION__;
